import QtQuick
import QtQuick.Controls
import Controller

// The maker's monitors that the last scan found. Pointing at one shows its details and marks
// its screen.
Column {
    id: root

    property ButtonGroup buttonGroup
    property bool minimized: false
    readonly property int monitorCount: rows.count
    readonly property int monitorCountTextHeight: titleRow.height
    readonly property int monitorButtonHeight: 64

    signal monitorSelected(string modelName, string icon)

    Item {
        id: titleRow
        width: root.width
        height: 40

        Text {
            objectName: "listTitle"
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.minimized
            text: qsTr("Connected Monitors")
            font.pixelSize: 18
            font.bold: true
            color: "#1F1F1F"
        }

        Rectangle {
            objectName: "countBadge"
            anchors.right: parent.right
            anchors.rightMargin: root.minimized ? (parent.width - width) / 2 : 24
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            radius: 8
            color: "#FBE6E9"
            border.color: "#DB0025"

            Text {
                objectName: "countText"
                anchors.centerIn: parent
                text: root.monitorCount
                font.pixelSize: 18
                font.bold: true
                color: "#DB0025"
            }
        }
    }

    Repeater {
        id: rows
        model: Controller.monitorModule.monitorListModel

        delegate: AbstractButton {
            id: row

            required property int index
            required property string modelName
            required property int resolutionX
            required property int resolutionY
            required property string verticalFrequency
            required property string serialNumber
            required property string firmwareVersion
            required property real positionX
            required property real positionY

            readonly property alias infoPopup: infoPopup
            readonly property bool highlighted: row.hovered

            objectName: "monitorRow" + index
            width: root.width
            height: root.monitorButtonHeight
            checkable: false
            hoverEnabled: true
            ButtonGroup.group: root.buttonGroup

            background: Rectangle {
                color: row.hovered ? "#F2F2F2" : "transparent"
                radius: 8
            }

            onHoveredChanged: {
                if (hovered && root.minimized)
                    infoPopup.open()
                else if (!hovered)
                    infoPopup.close()
            }

            contentItem: Item {
                Image {
                    id: monitorIcon
                    x: root.minimized ? 19 : 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    source: ResourcesPath.monitorIconImage
                    sourceSize: Qt.size(48, 48)
                }
                Text {
                    id: nameText
                    objectName: "modelNameText"
                    anchors.left: monitorIcon.right
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, row.width - x - 48)
                    visible: !root.minimized
                    text: row.modelName
                    font.pixelSize: 18
                    font.bold: true
                    color: "#5C5C5C"
                    elide: Text.ElideRight
                }
                Image {
                    id: infoIcon
                    objectName: "infoIcon"
                    anchors.left: nameText.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    visible: !root.minimized
                    source: ResourcesPath.monitorInfoIconImage
                    sourceSize: Qt.size(32, 32)

                    HoverHandler {
                        onHoveredChanged: {
                            if (hovered)
                                infoPopup.open()
                            else if (!row.hovered || !root.minimized)
                                infoPopup.close()
                        }
                    }
                }

                MonitorInfoPopup {
                    id: infoPopup
                    parent: root.minimized ? monitorIcon : infoIcon
                    minimized: root.minimized
                    x: (parent.width - width) / 2 + (root.minimized ? 15 : 0)
                    y: -height - 10
                    modelName: row.modelName
                    resolutionX: row.resolutionX
                    resolutionY: row.resolutionY
                    verticalFrequency: row.verticalFrequency
                    serialNumber: row.serialNumber
                    firmwareVersion: row.firmwareVersion
                }
            }

            Loader {
                objectName: "highlightLoader"
                active: row.highlighted
                sourceComponent: MonitorHighlightWindow {
                    visible: true
                    modelName: row.modelName
                    positionX: row.positionX
                    positionY: row.positionY
                }
            }
        }
    }
}
