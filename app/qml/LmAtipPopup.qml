import QtQuick
import QtQuick.Controls

// The full text of a shortened line, in a dark box with an arrow up to the line.
Popup {
    id: tip

    property string text: ""
    readonly property bool hovered: tipHover.hovered

    padding: 0
    closePolicy: Popup.NoAutoClose
    width: Math.min(280, label.implicitWidth + 24)
    height: label.height + 16 + 8

    background: Item {}

    contentItem: Item {
        HoverHandler { id: tipHover }
        Canvas {
            id: arrow
            anchors.horizontalCenter: parent.horizontalCenter
            width: 14
            height: 8
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = "#1F1F1F"
                ctx.beginPath()
                ctx.moveTo(0, 8)
                ctx.lineTo(7, 0)
                ctx.lineTo(14, 8)
                ctx.closePath()
                ctx.fill()
            }
        }
        Rectangle {
            y: 8
            width: parent.width
            height: label.height + 16
            radius: 8
            color: "#1F1F1F"
            Text {
                id: label
                objectName: "tipText"
                x: 12
                y: 8
                width: tip.width - 24
                text: tip.text
                font.pixelSize: 12
                color: "#FFFFFF"
                wrapMode: Text.WrapAnywhere
            }
        }
    }
}
