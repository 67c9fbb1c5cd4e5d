import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects

// A translucent frame with the model name on the physical screen of a monitor. It lets all
// input pass through.
Window {
    id: frame

    property string modelName
    property real positionX
    property real positionY

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowTransparentForInput | Qt.WindowStaysOnTopHint
    color: "transparent"
    width: 500
    height: 500
    x: Math.round(positionX)
    y: Math.round(positionY)

    DropShadow {
        anchors.fill: label
        source: label
        horizontalOffset: 0
        verticalOffset: 8
        radius: 8
        samples: 17
        spread: 0.1
        color: "#80101828"
    }

    Rectangle {
        id: label
        x: 52
        y: 53
        width: 239
        height: 135
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.4)
        border.width: 7
        border.color: "#FFFFFF"
        antialiasing: false

        Text {
            objectName: "modelNameText"
            anchors.centerIn: parent
            width: parent.width - 28
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: frame.modelName
            font.pixelSize: 24
            font.bold: true
            color: "#FFFFFF"
            renderType: Text.NativeRendering
        }
    }

    DropShadow {
        anchors.fill: bar
        source: bar
        visible: frame.screen !== null && frame.screen.width > 1200
        verticalOffset: 8
        radius: 8
        samples: 17
        spread: 0.1
        color: "#80101828"
    }

    Rectangle {
        id: bar
        anchors.top: label.bottom
        anchors.topMargin: 11
        anchors.horizontalCenter: label.horizontalCenter
        width: 100
        height: 8
        radius: 28
        color: "#FFFFFF"
    }
}
