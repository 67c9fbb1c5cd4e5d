import QtQuick

// A question with "Later" and a confirm button.
DialogFrame {
    id: root

    property string buttonText: qsTr("Yes")
    property var currentTarget: null

    signal confirmed()
    signal close()

    title: "ZB Controller"
    description: qsTr("Are you sure you want to remove this App")
    height: 341
    onCloseClicked: root.close()

    DialogButton {
        objectName: "laterButton"
        outlined: true
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: qsTr("Later")
        onClicked: root.close()
    }

    DialogButton {
        objectName: "confirmButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: root.buttonText
        onClicked: {
            root.close()
            root.confirmed()
        }
    }
}
