import QtQuick
import QtQuick.Controls

// A dialog button: filled (blue) or outlined.
AbstractButton {
    id: button

    property bool outlined: false
    property color baseColor: "#3C5AAA"
    property color hoverColor: "#41538A"
    property color pressColor: "#41538A"

    implicitWidth: 174
    implicitHeight: 44
    hoverEnabled: true

    background: Rectangle {
        radius: 8
        color: button.outlined ? (button.hovered ? "#F2F2F2" : "#FFFFFF")
                               : (button.pressed ? button.pressColor
                                                 : (button.hovered ? button.hoverColor : button.baseColor))
        border.width: button.outlined ? 1 : 0
        border.color: "#6D6D6D"
    }
    contentItem: Text {
        text: button.text
        font.pixelSize: 16
        font.bold: true
        color: button.outlined ? "#1F1F1F" : "#FFFFFF"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
