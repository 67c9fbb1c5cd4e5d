import QtQuick
import QtQuick.Controls

// A sub-row of an expandable menu row; it is marked while its section is chosen.
AbstractButton {
    id: row

    property string pageId
    property string title
    property string iconSource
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
            x: row.minimized ? 19 : 60
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: row.iconSource
            sourceSize: Qt.size(48, 48)
        }
        Text {
            objectName: "rowTitle"
            anchors.left: icon.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.minimized
            text: row.title
            font.pixelSize: 18
            font.bold: true
            color: "#1F1F1F"
            elide: Text.ElideRight
        }
    }
}
