import QtQuick
import QtQuick.Controls

// A card's options: "Update" while a new version exists, "Remove App" while installed.
Popup {
    id: popup

    property bool updateEnabled: false
    property bool removeEnabled: false
    // The item it must stay inside, 10 pixels from its right edge.
    property Item boundary: null

    signal optionChosen(int option)

    function isEnabled(option) {
        return option === MoreOptionModel.Update ? updateEnabled : removeEnabled
    }

    // Opens 40 pixels below the anchor, moved left to end inside the boundary.
    function openBelow(anchorItem) {
        const origin = anchorItem.mapToItem(parent, 0, 0)
        let left = origin.x
        if (boundary) {
            const limit = boundary.mapToItem(parent, boundary.width - 10, 0).x
            left = Math.min(left, limit - width)
        }
        x = left
        y = origin.y + 40
        open()
    }

    width: 144
    height: column.implicitHeight + 16
    padding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    MoreOptionModel { id: optionModel }

    background: Rectangle {
        radius: 8
        color: "#FFFFFF"
        border.color: "#D4D4D4"
    }

    contentItem: Column {
        id: column
        Repeater {
            model: optionModel.options
            delegate: Rectangle {
                id: row
                required property int modelData
                readonly property bool rowEnabled: popup.isEnabled(modelData)
                objectName: "option" + modelData
                width: 128
                height: 32
                radius: 4
                color: rowEnabled && rowMouse.containsMouse ? "#FBE6E9" : "transparent"

                Image {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    sourceSize: Qt.size(48, 48)
                    source: optionModel.icon(row.modelData, row.rowEnabled)
                }
                Text {
                    x: 36
                    anchors.verticalCenter: parent.verticalCenter
                    text: optionModel.title(row.modelData)
                    font.pixelSize: 16
                    color: row.rowEnabled ? "#1F1F1F" : "#C5C5C5"
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: row.rowEnabled
                    onClicked: {
                        popup.close()
                        popup.optionChosen(row.modelData)
                    }
                }
            }
        }
    }
}
