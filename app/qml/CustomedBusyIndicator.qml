import QtQuick

// The turning circle; it grows in when shown and shrinks away when hidden.
Item {
    id: root

    property bool running: true
    property bool scaleAnimated: true
    property bool shown: true

    implicitWidth: 40
    implicitHeight: 40
    visible: scaleAnimated ? scale > 0.1 : shown
    scale: scaleAnimated ? (shown ? 1 : 0.1) : 1

    Behavior on scale {
        enabled: root.scaleAnimated
        NumberAnimation { duration: 500; easing.type: Easing.InOutBounce }
    }

    Image {
        id: circle
        anchors.fill: parent
        source: ResourcesPath.circleImage
        sourceSize: Qt.size(width * 2, height * 2)
        fillMode: Image.PreserveAspectFit

        RotationAnimation on rotation {
            running: root.visible && root.running
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
