import QtQuick

// A notice with one button; it grows with its text.
DialogFrame {
    id: root

    property string buttonText: qsTr("OK")
    property var currentTarget: null

    signal confirmed()
    signal close()

    title: "ZB Controller"
    description: qsTr("Are you sure you want to remove this App")
    height: textItem.y + textItem.height + okButton.height + 32
    onCloseClicked: root.close()

    DialogButton {
        id: okButton
        objectName: "confirmButton"
        width: root.textItem.width
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: root.textItem.bottom
        anchors.topMargin: 16
        pressColor: "#2A3F7A"
        text: root.buttonText
        onClicked: {
            root.close()
            root.confirmed()
        }
    }
}
