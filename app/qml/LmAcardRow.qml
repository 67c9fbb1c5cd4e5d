import QtQuick

// A 44-pixel row of the account popup: a 24-pixel icon and a text.
Rectangle {
    id: row

    property string iconSource: ""
    property string text: ""

    signal clicked()

    height: 44
    radius: 6
    color: mouse.containsMouse ? "#F2F2F2" : "transparent"

    Image {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        sourceSize: Qt.size(48, 48)
        source: row.iconSource
    }
    Text {
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        font.pixelSize: 14
        color: "#1F1F1F"
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }
}
