import QtQuick

// The download circle: a red sector from twelve o'clock over value × 360 degrees.
Item {
    id: root

    property real value: 0
    property bool shown: true
    property real sweep: Math.max(0, Math.min(1, value)) * 360

    implicitWidth: 40
    implicitHeight: 40
    visible: scale > 0.1
    scale: shown ? 1 : 0.1

    onSweepChanged: canvas.requestPaint()
    Behavior on sweep { NumberAnimation { duration: 100 } }
    Behavior on scale { NumberAnimation { duration: 500; easing.type: Easing.InOutBounce } }

    Canvas {
        id: canvas
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            const r = Math.min(width, height) / 2
            ctx.reset()
            ctx.fillStyle = "#fdf3f4"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.fill()
            if (root.sweep > 0) {
                ctx.fillStyle = "#db0025"
                ctx.beginPath()
                ctx.moveTo(width / 2, height / 2)
                ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + root.sweep * Math.PI / 180)
                ctx.closePath()
                ctx.fill()
            }
            ctx.fillStyle = "#FFFFFF"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r * 2 / 3, 0, 2 * Math.PI)
            ctx.fill()
        }
    }
}
