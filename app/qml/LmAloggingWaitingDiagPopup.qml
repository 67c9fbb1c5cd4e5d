import QtQuick

// Shown while the sign-in waits for the browser; "Cancel" gives up the attempt.
Rectangle {
    id: root

    signal cancelClicked()

    width: 392
    height: 292
    radius: 11
    color: "#FFFFFF"

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 32
        width: 360
        spacing: 16
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            sourceSize: Qt.size(160, 160)
            source: ResourcesPath.lmaErrorIconImage
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Orbiscope"
            font.pixelSize: 21
            font.bold: true
            color: "#1F1F1F"
        }
        Text {
            objectName: "waitingText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Signing with Lumora Account...")
            font.pixelSize: 16
            color: "#5C5C5C"
        }
        DialogButton {
            objectName: "cancelButton"
            width: 360
            hoverColor: "#4C71D2"
            text: qsTr("Cancel")
            onClicked: root.cancelClicked()
        }
    }
}
