import QtQuick

// The page and menu tables. Ids never change with the language; titles are for display and
// are refreshed in place on a language change, so rows keep their state.
Item {
    id: root

    readonly property string startPageId: "Recommend"
    property ListModel pageModel: ListModel {}
    property ListModel menuModel: ListModel {}

    function pageRows() {
        return [
            { pageId: "Recommend", title: qsTr("Recommend"), path: ResourcesPath.resources + "Recommend" + ResourcesPath.pageSuffix },
            { pageId: "Applications", title: qsTr("Applications"), path: ResourcesPath.resources + "Applications" + ResourcesPath.pageSuffix },
            { pageId: "Explore", title: qsTr("Explore"), path: ResourcesPath.resources + "Explore" + ResourcesPath.pageSuffix },
            { pageId: "Settings", title: qsTr("Settings"), path: ResourcesPath.resources + "Settings" + ResourcesPath.pageSuffix }
        ]
    }

    function menuRows() {
        return [
            { pageId: "Recommend", title: qsTr("Recommend"), icon: ResourcesPath.recommendIconImage,
              hoveredIcon: ResourcesPath.recommendIconImage, expandable: false,
              itemMask: ApplicationsPage.SupportForMonitor, subEntries: [] },
            { pageId: "Applications", title: qsTr("Applications"), icon: ResourcesPath.applicationsIconImage,
              hoveredIcon: ResourcesPath.applicationsIconImage, expandable: true,
              itemMask: ApplicationsPage.MonitorSeries | ApplicationsPage.Utilities,
              subEntries: [
                  { pageId: "Monitor", title: qsTr("Monitor"), icon: ResourcesPath.monitorSeriesIconImage,
                    itemMask: ApplicationsPage.MonitorSeries },
                  { pageId: "Utilities", title: qsTr("Utilities"), icon: ResourcesPath.utilitiesIconImage,
                    itemMask: ApplicationsPage.Utilities }
              ] },
            { pageId: "Explore", title: qsTr("Explore"), icon: ResourcesPath.exploreIconImage,
              hoveredIcon: ResourcesPath.exploreIconImage, expandable: false,
              itemMask: ApplicationsPage.Others, subEntries: [] }
        ]
    }

    function fill(model, rows) {
        if (model.count !== rows.length) {
            model.clear()
            for (let i = 0; i < rows.length; ++i)
                model.append(rows[i])
            return
        }
        for (let j = 0; j < rows.length; ++j) {
            model.setProperty(j, "title", rows[j].title)
            const subs = rows[j].subEntries
            if (subs === undefined)
                continue
            const subModel = model.get(j).subEntries
            for (let k = 0; k < subs.length; ++k)
                subModel.setProperty(k, "title", subs[k].title)
        }
    }

    function build() {
        fill(pageModel, pageRows())
        fill(menuModel, menuRows())
    }

    function pageIndex(pageId) {
        for (let i = 0; i < pageModel.count; ++i) {
            if (pageModel.get(i).pageId === pageId)
                return i
        }
        return -1
    }

    Component.onCompleted: build()

    Connections {
        target: languageManager
        function onLanguageChanged() { root.build() }
    }
}
