import QtQuick
import QtQuick.Controls

// A card's action button. Coming out of `None` it grows in; the first change is near instant.
AbstractButton {
    id: button

    property string buttonState: "None"
    property bool longForm: false
    property bool firstChange: true

    objectName: "applicationButton"
    width: longForm ? 150 : 95
    height: longForm ? 32 : 37
    hoverEnabled: true
    visible: scale > 0.1
    scale: buttonState === "None" ? 0.1 : 1
    text: buttonState === "Open" ? qsTr("Open") : (buttonState === "Install" ? qsTr("Install") : "")

    onButtonStateChanged: {
        grow.duration = firstChange ? 10 : 400
        firstChange = false
    }

    Behavior on scale {
        NumberAnimation { id: grow; duration: 10; easing.type: Easing.InOutQuad }
    }

    background: Rectangle {
        radius: 8
        color: button.hovered ? "#F2F2F2" : "#FFFFFF"
        border.color: "#D4D4D4"
        border.width: 1
    }
    contentItem: Text {
        text: button.text
        font.pixelSize: 14
        font.bold: true
        color: "#1F1F1F"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
