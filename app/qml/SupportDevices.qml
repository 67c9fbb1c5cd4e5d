import QtQuick
import QtQuick.Controls
import Controller

// The monitor models an application supports, by series; an empty list means every monitor.
PopupPage {
    id: root

    property var monitorMap: ({})
    property var seriesKeys: []
    property int selectedSeries: 0
    readonly property bool allMonitors: seriesKeys.length === 0
    readonly property var models: allMonitors ? [] : (monitorMap[seriesKeys[selectedSeries]] || [])
    readonly property alias modelFlick: flick

    function setMonitorList(name) {
        const map = Controller.applicationDetailModule.getMonitorList(name)
        monitorMap = map ? map : ({})
        seriesKeys = Object.keys(monitorMap)
        selectedSeries = 0
    }

    onClosed: {
        selectedSeries = 0
        flick.contentY = 0
    }

    Rectangle {
        anchors.centerIn: parent
        width: 526
        height: 526
        radius: 11
        color: "#FFFFFF"

        Item {
            id: titleRow
            x: 19
            width: 488
            height: 64
            Image {
                id: titleIcon
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                sourceSize: Qt.size(48, 48)
                source: ResourcesPath.supportDevicesIconImage
            }
            Text {
                anchors.left: titleIcon.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Support Devices")
                font.pixelSize: 16
                font.bold: true
                color: "#3C5AAA"
            }
            AbstractButton {
                id: closeButton
                objectName: "supportCloseButton"
                anchors.right: parent.right
                anchors.rightMargin: -11
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 48
                hoverEnabled: true
                background: Rectangle { radius: 16; color: closeButton.hovered ? "#F6F6F6" : "transparent" }
                contentItem: Image {
                    source: ResourcesPath.closeButtonImage
                    sourceSize: Qt.size(16, 16)
                    fillMode: Image.Pad
                }
                onClicked: root.close()
            }
        }

        Text {
            objectName: "allMonitorsText"
            x: 19
            anchors.top: titleRow.bottom
            width: 488
            visible: root.allMonitors
            text: qsTr("Compatible with all Lumora monitor models, excluding models requiring specific hardware limitations (e.g., ZD2290).")
            font.pixelSize: 14
            color: "#5C5C5C"
            wrapMode: Text.Wrap
        }

        Flickable {
            id: flick
            x: 19
            anchors.top: titleRow.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 19
            width: 488
            visible: !root.allMonitors
            clip: true
            contentWidth: width
            contentHeight: tabs.height + Math.ceil(root.models.length * 34 / 3)
            ScrollBar.vertical: ScrollBar {}

            Row {
                id: tabs
                width: 488
                height: 44
                Repeater {
                    model: root.seriesKeys
                    delegate: AbstractButton {
                        id: tab
                        required property string modelData
                        required property int index
                        readonly property bool selected: index === root.selectedSeries
                        objectName: "seriesTab" + index
                        width: 488 / root.seriesKeys.length
                        height: 44
                        text: modelData.toUpperCase() + " " + qsTr("models")
                        background: Rectangle {
                            color: "transparent"
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: tab.selected ? 2 : 1
                                color: tab.selected ? "#3C5AAA" : "#D4D4D4"
                            }
                        }
                        contentItem: Text {
                            text: tab.text
                            font.pixelSize: 14
                            font.bold: true
                            color: tab.selected ? "#3C5AAA" : "#5C5C5C"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: root.selectedSeries = index
                    }
                }
            }

            Grid {
                id: modelGrid
                anchors.top: tabs.bottom
                anchors.topMargin: 8
                columns: 3
                Repeater {
                    id: modelRepeater
                    model: root.models
                    delegate: Text {
                        required property string modelData
                        width: 488 / 3
                        height: 32
                        verticalAlignment: Text.AlignVCenter
                        text: modelData.toUpperCase()
                        font.pixelSize: 14
                        color: "#5C5C5C"
                    }
                }
            }
        }
    }
}
