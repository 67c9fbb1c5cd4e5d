import QtQuick

// One line of at most 241 pixels; when shortened, the full text shows in a tip under the mouse.
Text {
    id: label

    readonly property bool tipShown: tip.visible

    width: Math.min(241, implicitWidth)
    font.pixelSize: 14
    elide: Text.ElideRight
    maximumLineCount: 1

    HoverHandler { id: hover }

    LmAtipPopup {
        id: tip
        text: label.text
        x: (label.width - width) / 2
        y: label.height + 3
        visible: label.truncated && (hover.hovered || tip.hovered)
    }
}
