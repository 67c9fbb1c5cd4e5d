import QtQuick

// A sign-in error with "OK".
Rectangle {
    id: root

    property string description: ""

    signal close()

    width: 392
    height: 316
    radius: 11
    color: "#FFFFFF"

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        width: 360
        spacing: 12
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
        Item {
            width: 360
            height: 48 + 24
            Text {
                objectName: "errorDescription"
                anchors.fill: parent
                anchors.margins: 12
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                text: root.description
                font.pixelSize: 16
                color: "#5C5C5C"
            }
        }
        DialogButton {
            objectName: "okButton"
            width: 360
            text: qsTr("OK")
            onClicked: root.close()
        }
    }
}
