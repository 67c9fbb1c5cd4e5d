import QtQuick
import Qt5Compat.GraphicalEffects

// The account's round picture, or the login icon; a ring marks a real picture under the mouse.
Item {
    id: root

    property string avatarUrl: ""
    property int ringWidth: 5
    property color ringColor: "#F2F2F2"
    readonly property bool hasPicture: avatarUrl !== ""
    readonly property bool hovered: mouse.containsMouse

    signal clicked()

    implicitWidth: 36 + 2 * (2 + ringWidth)
    implicitHeight: implicitWidth

    Rectangle {
        objectName: "avatarRing"
        anchors.centerIn: parent
        width: 36 + 2 * (2 + root.ringWidth)
        height: width
        radius: width / 2
        color: root.ringColor
        visible: root.hovered && root.hasPicture
        Rectangle {
            anchors.centerIn: parent
            width: 36 + 4
            height: width
            radius: width / 2
            color: "#FFFFFF"
        }
    }

    Image {
        id: picture
        objectName: "avatarImage"
        anchors.centerIn: parent
        width: 36
        height: 36
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(72, 72)
        source: root.hasPicture ? root.avatarUrl
                                : (root.hovered ? ResourcesPath.lmaLoginIconHoverImage : ResourcesPath.lmaLoginIconImage)
        visible: false
    }
    OpacityMask {
        anchors.fill: picture
        source: picture
        maskSource: Rectangle { width: 36; height: 36; radius: 18 }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
