import QtQuick

// An application must be updated before it opens: one "Update" button.
DialogFrame {
    id: root

    property var currentTarget: null

    signal confirmed()
    signal close()

    height: 398
    onCloseClicked: root.close()

    DialogButton {
        objectName: "confirmButton"
        width: 360
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: qsTr("Update")
        onClicked: {
            root.close()
            root.confirmed()
        }
    }
}
