import QtQuick
import Controller

// A grid of catalogue cards of one type, optionally only those supporting one monitor.
// A hidden card takes no room, so the grid is a flow of fixed cells.
Flow {
    id: grid

    property var model: null
    property var confirmPage: null
    property int targetType: ApplicationInfoEnum.Applications
    property string targetMonitor: ""
    property bool filterMonitor: false
    property bool showDescription: true
    property real cellWidth: 342
    property real cellHeight: 240
    property real itemHeight: 224
    property real availableWidth: 0
    property Item boundary: null
    readonly property int columns: Math.max(1, Math.floor(availableWidth / cellWidth))
    readonly property alias count: cells.count

    signal learnMore(string name, string version, string description, string iconPath, int index,
                     var confirmPage, int itemStatus, real progress, int status, string source,
                     string link)
    signal updateAppState(string name, int itemStatus)
    signal updateApplicationStatus(string name, int status)
    signal updateDownloadProgress(string name, real progress)

    function cellAt(i) { return cells.itemAt(i) }

    function visibleCells() {
        const shown = []
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            if (cell && cell.visible)
                shown.push(cell)
        }
        return shown
    }

    // Asks every card's support again; the card shown in the detail opens its detail again.
    function resetPage(currentAppName) {
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            if (!cell)
                continue
            if (grid.filterMonitor)
                cell.refreshSupport()
            if (currentAppName !== "" && cell.appName === currentAppName)
                Qt.callLater(cell.emitLearnMore)
        }
    }

    // Installs every shown card that needs it; -2 when an application is running.
    function installAllApp() {
        const module = Controller.applicationModule
        const shown = visibleCells()
        const indices = []
        for (const cell of shown) {
            if ((cell.itemStatus === ApplicationInfoEnum.Install || cell.status === ApplicationInfoEnum.HasNewVersion)
                    && module.getIsApplicationSupportMonitorConnected(cell.index))
                indices.push(cell.index)
        }
        const result = module.checkInstallAll(indices)
        if (result === -2)
            return result
        for (const cell of shown) {
            if (cell.itemStatus === ApplicationInfoEnum.Install) {
                if (module.getIsApplicationSupportMonitorConnected(cell.index))
                    module.downloadApplicationByIndex(cell.index)
            } else if (cell.status === ApplicationInfoEnum.HasNewVersion) {
                module.downloadApplicationByIndex(cell.index)
            }
        }
        return 0
    }

    width: columns * cellWidth

    Repeater {
        id: cells
        model: grid.model
        delegate: Item {
            id: cell

            required property int index
            required property string displayName
            required property string latestVersion
            required property string iconPath
            required property int itemStatus
            required property int status
            required property int type
            required property bool isSupportAllMonitors
            required property var descriptions
            required property string description
            required property real downloadProgress
            required property string appSource
            required property string link
            readonly property string appName: displayName
            property int supportStatus: ApplicationInfoEnum.NotSupport
            readonly property alias card: card

            function refreshSupport() {
                supportStatus = Controller.applicationModule.getApplicationSupportMonitorStatusByIndex(
                    index, grid.targetMonitor)
            }
            function emitLearnMore() {
                grid.learnMore(displayName, latestVersion, card.descriptionText, iconPath, index,
                               grid.confirmPage, itemStatus, downloadProgress, status, appSource, link)
            }

            objectName: "cell_" + displayName
            width: grid.cellWidth
            height: grid.cellHeight
            visible: (type & grid.targetType) !== 0
                     && (!grid.filterMonitor || isSupportAllMonitors
                         || supportStatus !== ApplicationInfoEnum.NotSupport)
                     && !(displayName === "Tessera" && grid.targetMonitor === "ZD2290")

            Component.onCompleted: refreshSupport()
            onItemStatusChanged: grid.updateAppState(displayName, itemStatus)
            onStatusChanged: grid.updateApplicationStatus(displayName, status)
            onDownloadProgressChanged: grid.updateDownloadProgress(displayName, downloadProgress)

            Connections {
                target: grid
                function onTargetMonitorChanged() { cell.refreshSupport() }
            }

            ApplicationListItem {
                id: card
                objectName: "card_" + cell.displayName
                width: grid.cellWidth - 24
                height: grid.itemHeight
                appIndex: cell.index
                appName: cell.displayName
                version: cell.latestVersion
                iconSource: cell.iconPath
                itemStatus: cell.itemStatus
                appStatus: cell.status
                progress: cell.downloadProgress
                descriptions: cell.descriptions
                plainDescription: cell.description
                appSource: cell.appSource
                link: cell.link
                showDescription: grid.showDescription
                confirmPage: grid.confirmPage
                boundary: grid.boundary
                onLearnMore: cell.emitLearnMore()
            }
        }
    }
}
