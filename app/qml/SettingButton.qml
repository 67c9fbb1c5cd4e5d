import QtQuick
import QtQuick.Controls

// The left panel's settings row; the account card reaches the settings instead, so the
// panel keeps it hidden.
AbstractButton {
    id: row

    property bool minimized: false

    height: 56
    hoverEnabled: true

    background: Rectangle {
        color: row.hovered ? "#F2F2F2" : "transparent"
        radius: 8
    }
    contentItem: Item {
        Image {
            id: icon
            x: row.minimized ? 19 : 24
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: ResourcesPath.settingsIconImage
            sourceSize: Qt.size(48, 48)
        }
        Text {
            anchors.left: icon.right
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.minimized
            text: qsTr("Settings")
            font.pixelSize: 18
            font.bold: true
            color: "#1F1F1F"
        }
    }
}
