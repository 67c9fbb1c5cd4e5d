import QtQuick

// The update pages' 80 × 80 icon, with a warning mark after a failure.
Item {
    id: root

    property bool warning: false

    width: 80
    height: 80

    Image {
        anchors.fill: parent
        source: ResourcesPath.forceUpdatePageIconImage
        sourceSize: Qt.size(160, 160)
    }
    Image {
        objectName: "warningMark"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 18
        height: 18
        sourceSize: Qt.size(36, 36)
        source: ResourcesPath.warningIconImage
        visible: root.warning
    }
}
