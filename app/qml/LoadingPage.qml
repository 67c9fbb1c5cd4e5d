import QtQuick
import QtQuick.Controls

// The loading mask. Only the status flags close it: neither Escape nor a click outside.
PopupPage {
    id: root

    closePolicy: Popup.NoAutoClose

    Rectangle {
        id: card
        parent: root.contentItem
        anchors.centerIn: parent
        width: 112
        height: 110
        radius: 10
        color: "#FFFFFF"
        scale: root.opened ? 1 : 0.1

        Behavior on scale {
            NumberAnimation { duration: 300; easing.type: Easing.InCubic }
        }

        CustomedBusyIndicator {
            anchors.centerIn: parent
            width: 40
            height: 40
            scaleAnimated: false
            running: root.visible
        }
    }
}
