import QtQuick

// A 360 × 8 bar filled over `value` of its width, with the percentage below its right end.
Item {
    id: root

    property real value: 0

    width: 360
    height: 8 + 4 + percent.height

    Rectangle {
        id: track
        width: parent.width
        height: 8
        radius: 4
        color: "#F2F2F2"
        Rectangle {
            objectName: "progressFill"
            height: parent.height
            radius: 4
            color: "#DB0025"
            width: parent.width * Math.max(0, Math.min(1, root.value))
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.InQuad } }
        }
    }

    Text {
        id: percent
        objectName: "progressPercent"
        anchors.right: parent.right
        anchors.top: track.bottom
        anchors.topMargin: 4
        text: Math.floor(Math.max(0, Math.min(1, root.value)) * 100) + "%"
        font.pixelSize: 14
        color: "#5C5C5C"
    }
}
