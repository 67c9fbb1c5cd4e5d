import QtQuick
import QtQuick.Controls

// The title bar's search field; it has no search behind it and stays hidden.
TextField {
    id: root

    width: 550
    height: 37
    leftPadding: 40
    placeholderText: qsTr("Search QuM")
    font.pixelSize: 14

    background: Rectangle {
        radius: 8
        color: "#F6F6F6"
        border.color: "#D4D4D4"

        Image {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            source: ResourcesPath.searchBarIconImage
            sourceSize: Qt.size(40, 40)
        }
    }
}
