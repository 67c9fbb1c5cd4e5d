import QtQuick
import QtQuick.Controls
import Controller

// The applications that support the monitor chosen in the tabs, with "Install All App".
Rectangle {
    id: root

    property string currentMonitorName: ""
    property var confirmPage: null
    property var tutorialPage: null
    property var supportDevices: null
    property var applicationPlayer: null
    property bool hasMonitor: false
    readonly property string currentAppName: detailArea.currentAppName
    readonly property alias applicationList: applicationList
    readonly property alias detailArea: detailArea
    readonly property alias monitorTabs: monitorTabs
    readonly property alias flickable: flick

    function resetPage() {
        detailArea.hide()
        flick.visible = true
        monitorTabs.checkFirst()
        flick.contentY = 0
    }

    function resetApplicationList() {
        applicationList.resetPage(currentAppName)
    }

    function showMonitors() {
        const module = Controller.monitorModule
        hasMonitor = module.monitorListModel.rowCount() > 0
        if (hasMonitor)
            currentMonitorName = module.getFirstValidMonitorModelName()
    }

    function installAll() {
        return applicationList.installAllApp()
    }

    color: "#FFFFFF"

    Connections {
        target: Controller.monitorModule
        function onMonitorSyncEnded() { root.showMonitors() }
    }

    // The page is made when first shown; a scan that ended before has already listed monitors.
    Component.onCompleted: showMonitors()

    Item {
        id: noMonitor
        objectName: "noMonitor"
        anchors.fill: parent
        visible: !root.hasMonitor

        Column {
            anchors.centerIn: parent
            spacing: 8
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: ResourcesPath.noMonitorBackgroundImage
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("No Monitor Found")
                font.pixelSize: 16
                font.bold: true
                color: "#101828"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Please connected the monitor")
                font.pixelSize: 14
                color: "#5C5C5C"
            }
        }
    }

    Item {
        id: content
        objectName: "recommendContent"
        anchors.fill: parent
        visible: root.hasMonitor

        Flickable {
            id: flick
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: column.y + column.height + 32
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: 32
                y: 24
                width: flick.width - 64
                spacing: 24

                MonitorTabList {
                    id: monitorTabs
                    onMonitorChosen: function(modelName) { root.currentMonitorName = modelName }
                }

                Item {
                    width: column.width
                    height: 44
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTranslate("PagePropertyItem", "Recommend")
                        font.pixelSize: 18
                        font.bold: true
                        color: "#1F1F1F"
                    }
                    AbstractButton {
                        id: installAllButton
                        objectName: "installAllButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        width: 157
                        height: 44
                        hoverEnabled: true
                        text: qsTr("Install All App")
                        background: Rectangle {
                            radius: 8
                            color: installAllButton.hovered || installAllButton.checked ? "#41538a" : "#3c5aaa"
                        }
                        contentItem: Row {
                            spacing: 6
                            leftPadding: 12
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                source: ResourcesPath.installAllAppIconImage
                                sourceSize: Qt.size(40, 40)
                                width: 20
                                height: 20
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: installAllButton.text
                                font.pixelSize: 14
                                font.bold: true
                                color: "#FFFFFF"
                            }
                        }
                        onClicked: root.installAll()
                    }
                }

                ApplicationList {
                    id: applicationList
                    objectName: "recommendList"
                    model: Controller.applicationModule.applicationListModel
                    confirmPage: root.confirmPage
                    targetType: ApplicationInfoEnum.Applications
                    targetMonitor: root.currentMonitorName
                    filterMonitor: true
                    availableWidth: column.width
                    boundary: root
                    cellWidth: (root.width - 1067) * 53 / 552 + 342
                    onLearnMore: function(name, version, description, iconPath, index, popup, itemStatus,
                                          progress, status, source, link) {
                        flick.visible = false
                        detailArea.show(name, version, description, iconPath, index, popup, itemStatus,
                                        progress, status, source, link)
                    }
                    onUpdateAppState: function(name, value) { detailArea.forwardState(name, value) }
                    onUpdateApplicationStatus: function(name, value) { detailArea.forwardStatus(name, value) }
                    onUpdateDownloadProgress: function(name, value) { detailArea.forwardProgress(name, value) }
                }
            }
        }

        ApplicationDetailArea {
            id: detailArea
            objectName: "detailArea"
            anchors.fill: parent
            supportDevices: root.supportDevices
            applicationPlayer: root.applicationPlayer
            onBack: flick.visible = true
        }
    }
}
