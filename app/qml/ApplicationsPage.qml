import QtQuick
import QtQuick.Controls
import Controller

// The catalogue in sections; the menu's mask chooses which sections show.
Rectangle {
    id: root

    enum Item {
        MonitorSeries = 2,
        Utilities = 4,
        SupportForMonitor = 8,
        Others = 9
    }

    property int targetItem: ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities
    property var confirmPage: null
    property var tutorialPage: null
    property var supportDevices: null
    property var applicationPlayer: null
    property string currentMonitorName: ""
    property var sections: []
    readonly property string currentAppName: detailArea.currentAppName
    readonly property alias detailArea: detailArea
    readonly property alias flickable: flick

    function buildSections() {
        sections = [
            { sectionId: "Monitor", title: qsTranslate("PagePropertyItem", "Monitor"), item: ApplicationsPage.MonitorSeries,
              targetType: ApplicationInfoEnum.MonitorSeries, filterMonitor: false },
            { sectionId: "Utilities", title: qsTranslate("PagePropertyItem", "Utilities"), item: ApplicationsPage.Utilities,
              targetType: ApplicationInfoEnum.Utilities, filterMonitor: false },
            { sectionId: "", title: qsTr("Support for %1").arg(currentMonitorName),
              item: ApplicationsPage.SupportForMonitor, targetType: ApplicationInfoEnum.Applications,
              filterMonitor: true }
        ]
    }

    function sectionList(sectionIndex) {
        const section = sectionRepeater.itemAt(sectionIndex)
        return section ? section.list : null
    }

    function resetPage() {
        detailArea.hide()
        flick.visible = true
        flick.contentY = 0
    }

    function resetApplicationList() {
        for (let i = 0; i < sectionRepeater.count; ++i) {
            const list = sectionList(i)
            if (list && list.filterMonitor)
                list.resetPage(currentAppName)
        }
    }

    color: "#FFFFFF"
    Component.onCompleted: buildSections()

    Connections {
        target: languageManager
        function onLanguageChanged() { root.buildSections() }
    }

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

            Repeater {
                id: sectionRepeater
                model: root.sections
                delegate: Column {
                    id: section
                    required property var modelData
                    readonly property alias list: list
                    objectName: "section_" + modelData.sectionId
                    visible: (modelData.item & root.targetItem) !== 0
                    spacing: 16

                    Text {
                        objectName: "sectionTitle"
                        text: section.modelData.title
                        font.pixelSize: 18
                        font.bold: true
                        color: "#1F1F1F"
                    }

                    ApplicationList {
                        id: list
                        model: Controller.applicationModule.applicationListModel
                        confirmPage: root.confirmPage
                        targetType: section.modelData.targetType
                        targetMonitor: root.currentMonitorName
                        filterMonitor: section.modelData.filterMonitor
                        availableWidth: column.width
                        boundary: root
                        cellWidth: (root.width - 1067) * 53 / 552 + 342
                        onLearnMore: function(name, version, description, iconPath, index, popup,
                                              itemStatus, progress, status, source, link) {
                            flick.visible = false
                            detailArea.show(name, version, description, iconPath, index, popup,
                                            itemStatus, progress, status, source, link)
                        }
                        onUpdateAppState: function(name, value) { detailArea.forwardState(name, value) }
                        onUpdateApplicationStatus: function(name, value) { detailArea.forwardStatus(name, value) }
                        onUpdateDownloadProgress: function(name, value) { detailArea.forwardProgress(name, value) }
                    }
                }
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
