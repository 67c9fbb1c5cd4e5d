import QtQuick
import QtQuick.Controls
import Controller

// The left panel: logo, menu, connected monitors. After the first monitor scan it settles on
// the Recommend page (monitors found) or the Applications page (none).
Rectangle {
    id: panel

    property bool minimized: false
    property PagePropertyItem pageProperty
    property var pageListView: null
    property alias menu: menu
    property alias monitorList: monitorList
    property bool firstScanHandled: false
    property real scrollHeight: 0

    color: "#FFFFFF"

    // Shows a page; a page that declares a target mask gets it.
    function showPage(pageId, itemMask) {
        if (!pageListView)
            return
        pageListView.setPage(pageId)
        const page = pageListView.currentItem.item
        if (page && page.targetItem !== undefined && itemMask !== undefined)
            page.targetItem = itemMask
    }

    function openSettings() {
        if (Controller.softwareUpdateModule)
            Controller.softwareUpdateModule.resetStatus()
        menu.clearSubMenuCheck()
        if (pageListView)
            pageListView.setPage("Settings")
    }

    function handleFirstScan() {
        if (firstScanHandled)
            return
        firstScanHandled = true
        const module = Controller.monitorModule
        if (module.monitorListModel.rowCount() === 0) {
            showPage("Applications", ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities)
            menu.setCurrentOption("Applications")
            return
        }
        showPage("Recommend")
        const page = pageListView ? pageListView.currentItem.item : null
        if (page)
            page.currentMonitorName = module.getFirstValidMonitorModelName()
        menu.setCurrentOption("Recommend")
    }

    function updateScrollHeight() {
        const needed = menu.y + menu.height + monitorList.monitorCountTextHeight
                     + monitorList.monitorButtonHeight * monitorList.monitorCount
                     + settingButton.height + 16
        scrollHeight = Math.max(needed, monitorList.y + monitorList.height + 16)
    }

    Component.onCompleted: updateScrollHeight()

    Connections {
        target: Controller.monitorModule
        enabled: !panel.firstScanHandled
        function onMonitorSyncEnded() { panel.handleFirstScan() }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: panel.scrollHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Image {
            id: logo
            objectName: "logo"
            x: panel.minimized ? (panel.width - width) / 2 : 24
            y: 14
            width: panel.minimized ? 48 : 200
            height: 48
            source: panel.minimized ? ResourcesPath.minimizedPayloadIconImage : ResourcesPath.payloadIconImage
            sourceSize: Qt.size(width * 2, height * 2)
            fillMode: Image.PreserveAspectFit
        }

        ButtonGroup {
            id: navigationGroup
            exclusive: true
        }

        CustomedMenu {
            id: menu
            objectName: "menu"
            x: 8
            y: logo.y + logo.height + 24
            width: panel.width - 16
            minimized: panel.minimized
            menuModel: panel.pageProperty ? panel.pageProperty.menuModel : null
            startPageId: panel.pageProperty ? panel.pageProperty.startPageId : ""
            buttonGroup: navigationGroup
            onPageRequested: function(pageId, itemMask) {
                panel.showPage(pageId, itemMask)
                const page = panel.pageListView ? panel.pageListView.currentItem.item : null
                if (page && typeof page.resetPage === "function")
                    page.resetPage()
            }
            onHeightChanged: panel.updateScrollHeight()
        }

        MonitorList {
            id: monitorList
            objectName: "monitorList"
            x: 8
            width: panel.width - 16
            y: {
                const middle = panel.height / 2 - 20
                return middle > menu.y + menu.height && middle > 200 ? middle : menu.y + menu.height + 14
            }
            minimized: panel.minimized
            buttonGroup: navigationGroup
            onMonitorCountChanged: panel.updateScrollHeight()
            onYChanged: panel.updateScrollHeight()
        }

        SettingButton {
            id: settingButton
            visible: false
            x: 8
            width: panel.width - 16
            anchors.top: monitorList.bottom
            minimized: panel.minimized
        }
    }
}
