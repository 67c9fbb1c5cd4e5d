import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects

// The details of one monitor, above its information icon.
Popup {
    id: popup

    property string modelName
    property int resolutionX
    property int resolutionY
    property string verticalFrequency
    property string serialNumber
    property string firmwareVersion
    property bool minimized: false

    readonly property string resolutionLine: qsTr("Resolution : ") + resolutionX + " x " + resolutionY
                                             + " @ " + verticalFrequency + "Hz"
    readonly property string serialLine: qsTr("Serial Number : ") + serialNumber
    readonly property string firmwareLine: qsTr("Firmware Version : ") + firmwareVersion

    width: 230
    height: 106
    padding: 0
    closePolicy: Popup.NoAutoClose

    background: Item {
        DropShadow {
            anchors.fill: card
            source: card
            radius: 12
            samples: 25
            color: "#e8eaeb"
        }
        Rectangle {
            id: card
            anchors.fill: parent
            radius: 8
            color: "#FFFFFF"
        }
        Image {
            anchors.top: card.bottom
            anchors.horizontalCenter: card.horizontalCenter
            anchors.horizontalCenterOffset: popup.minimized ? -15 : 0
            visible: !popup.minimized
            source: ResourcesPath.monitorInfoPopupBottomImage
        }
    }

    contentItem: Column {
        leftPadding: 16
        topPadding: 14
        spacing: 6

        Text {
            objectName: "titleLine"
            text: qsTr("Monitor Information")
            font.pixelSize: 12
            font.bold: true
            color: "#000000"
        }
        Text {
            objectName: "resolutionLine"
            text: popup.resolutionLine
            font.pixelSize: 12
            color: "#6F6F6F"
        }
        Text {
            objectName: "serialLine"
            text: popup.serialLine
            font.pixelSize: 12
            color: "#6F6F6F"
        }
        Text {
            objectName: "firmwareLine"
            text: popup.firmwareLine
            font.pixelSize: 12
            color: "#6F6F6F"
        }
    }
}
