import QtQuick
import QtQuick.Controls
import Controller

// One checkable tab per connected monitor; choosing one makes it the target monitor.
Row {
    id: root

    signal monitorChosen(string modelName)

    function tabAt(i) { return tabs.itemAt(i) }

    function checkFirst() {
        const first = tabs.itemAt(0)
        if (!first)
            return
        first.checked = true
        monitorChosen(first.modelName)
    }

    spacing: 8

    ButtonGroup { id: group; exclusive: true }

    Repeater {
        id: tabs
        model: Controller.monitorModule.monitorListModel
        delegate: AbstractButton {
            id: tab
            required property string modelName
            required property int index
            objectName: "monitorTab" + index
            checkable: true
            hoverEnabled: true
            ButtonGroup.group: group
            height: 48
            width: 24 + 24 + 8 + label.implicitWidth + 24
            Component.onCompleted: {
                checked = modelName === Controller.monitorModule.getFirstValidMonitorModelName()
            }
            onClicked: root.monitorChosen(modelName)
            background: Rectangle {
                radius: 8
                color: tab.checked ? "#FBE6E9" : (tab.hovered ? "#F2F2F2" : "#FFFFFF")
                border.color: tab.checked ? "#DB0025" : "#D4D4D4"
            }
            contentItem: Item {
                Image {
                    x: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    sourceSize: Qt.size(48, 48)
                    source: tab.checked ? ResourcesPath.monitorCheckedIconImage : ResourcesPath.monitorIconImage
                }
                Text {
                    id: label
                    x: 56
                    anchors.verticalCenter: parent.verticalCenter
                    text: tab.modelName
                    font.pixelSize: 16
                    font.bold: true
                    color: "#1F1F1F"
                }
            }
        }
    }
}
