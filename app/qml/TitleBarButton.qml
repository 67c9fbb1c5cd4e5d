import QtQuick
import QtQuick.Controls

// One of the three window buttons of the title bar.
AbstractButton {
    id: button

    property color color: "#FFFFFF"
    property color hoverColor: "#D0D2D5"
    property string imageSource

    width: 48
    height: 48
    hoverEnabled: true

    background: Rectangle {
        color: button.hovered ? button.hoverColor : button.color
    }
    contentItem: Image {
        source: button.imageSource
        sourceSize: Qt.size(32, 32)
        fillMode: Image.Pad
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        scale: 0.5
    }
}
