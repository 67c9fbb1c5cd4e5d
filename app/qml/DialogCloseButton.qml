import QtQuick
import QtQuick.Controls

// The 48 × 48 close button at a dialog's top right.
AbstractButton {
    id: button

    width: 48
    height: 48
    hoverEnabled: true

    background: Rectangle {
        radius: 16
        color: button.hovered ? "#F6F6F6" : "transparent"
    }
    contentItem: Image {
        source: ResourcesPath.closeButtonImage
        sourceSize: Qt.size(16, 16)
        fillMode: Image.Pad
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
    }
}
