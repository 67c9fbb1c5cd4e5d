import QtQuick

// Holds the four pages, creates them once and shows one at a time. Pages are never destroyed.
Item {
    id: root

    property ListModel pageModel
    property var confirmPage: null
    property var tutorialPage: null
    property var supportDevices: null
    property var applicationPlayer: null
    property var pages: ({})
    property bool created: false
    readonly property QtObject currentItem: QtObject {
        property Item item: null
        property string pageId: ""
    }

    function handOver(page, name) {
        if (name in page)
            page[name] = Qt.binding(function() { return root[name] })
    }

    function createPages() {
        if (created || !pageModel || pageModel.count === 0)
            return
        created = true
        const made = {}
        for (let i = 0; i < pageModel.count; ++i) {
            const row = pageModel.get(i)
            const component = Qt.createComponent(row.path)
            if (component.status !== Component.Ready) {
                console.warn("[PageListView] preload failed:", row.path, component.errorString())
                continue
            }
            const page = component.createObject(root, { visible: false })
            if (page === null) {
                console.warn("[PageListView] createObject failed:", row.path)
                continue
            }
            page.anchors.fill = root
            handOver(page, "confirmPage")
            handOver(page, "tutorialPage")
            handOver(page, "supportDevices")
            handOver(page, "applicationPlayer")
            made[row.pageId] = page
        }
        pages = made
    }

    function setPage(pageId) {
        createPages()
        const page = pages[pageId]
        if (page === undefined) {
            console.warn("[PageListView] setPage: page not found:", pageId)
            return
        }
        for (const key in pages)
            pages[key].visible = (key === pageId)
        currentItem.item = page
        currentItem.pageId = pageId
    }

    Component.onCompleted: Qt.callLater(function() {
        if (root.created)
            return
        root.createPages()
        if (root.currentItem.item === null && root.pageModel.count > 0)
            root.setPage(root.pageModel.get(0).pageId)
    })
}
