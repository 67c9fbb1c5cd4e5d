import QtQuick

// The network failed during a download; "Try Again" restarts the downloads.
DialogFrame {
    id: root

    property var currentTarget: null

    signal confirmed()
    signal close()

    iconSource: ResourcesPath.connectionLostImage
    title: qsTr("Lost Connection")
    description: qsTr("No network connection found. Please reconnect or try again.")
    height: 341
    onCloseClicked: root.close()

    DialogButton {
        objectName: "confirmButton"
        width: 360
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: qsTr("Try Again")
        onClicked: {
            root.close()
            root.confirmed()
        }
    }
}
