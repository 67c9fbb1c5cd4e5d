import QtQuick
import QtQuick.Controls

// One 56-pixel menu row; an expandable row folds its sub-rows in and out.
AbstractButton {
    id: row

    property string pageId
    property string title
    property string iconSource
    property string hoveredIconSource
    property bool expandable: false
    property bool expanded: false
    property bool minimized: false
    property int itemMask: 0

    height: 56
    checkable: true
    hoverEnabled: true

    background: Rectangle {
        color: row.checked ? "#EBEBEB" : (row.hovered ? "#F2F2F2" : "transparent")
        radius: 8
    }

    contentItem: Item {
        Image {
            id: icon
            x: row.minimized ? 19 : 24
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: row.hovered && row.hoveredIconSource !== "" ? row.hoveredIconSource : row.iconSource
            sourceSize: Qt.size(48, 48)
        }
        Text {
            objectName: "rowTitle"
            anchors.left: icon.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 56
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.minimized
            text: row.title
            font.pixelSize: 18
            font.bold: true
            color: "#1F1F1F"
            elide: Text.ElideRight
        }
        Image {
            id: foldImage
            objectName: "foldImage"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 56
            height: 56
            visible: row.expandable && !row.minimized
            source: row.expanded ? ResourcesPath.foldImage : ResourcesPath.expandImage
            sourceSize: Qt.size(48, 48)
            fillMode: Image.Pad
            scale: 0.5

            MouseArea {
                anchors.fill: parent
                onClicked: row.expanded = !row.expanded
            }
        }
    }
}
