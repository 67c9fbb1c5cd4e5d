import QtQuick
import QtTest
import QtQuick.Window
import Controller

WindowTestCase {
    name: "MainWindow"

    function test_startSize_data() {
        return [
            { tag: "small screen", desktop: Qt.size(1280, 720), available: Qt.size(1280, 720),
              size: Qt.size(1280, 720), minimum: Qt.size(1280, 720) },
            { tag: "full hd", desktop: Qt.size(1920, 1080), available: Qt.size(1920, 1080),
              size: Qt.size(1920, 1080), minimum: Qt.size(1366, 768) },
            { tag: "larger than default", desktop: Qt.size(2560, 1440), available: Qt.size(2560, 1440),
              size: Qt.size(1920, 1080), minimum: Qt.size(1366, 768) },
            { tag: "no available size", desktop: Qt.size(1600, 900), available: Qt.size(0, 0),
              size: Qt.size(1600, 900), minimum: Qt.size(1366, 768) },
            { tag: "one side zero", desktop: Qt.size(1600, 900), available: Qt.size(1000, 0),
              size: Qt.size(1600, 900), minimum: Qt.size(1366, 768) }
        ]
    }

    function test_startSize(data) {
        const window = openWindow({ desktop: data.desktop, minimumSize: data.available })
        compare(window.width, data.size.width)
        compare(window.height, data.size.height)
        compare(window.minimumWidth, data.minimum.width)
        compare(window.minimumHeight, data.minimum.height)
        compare(shownPageId(window), "Recommend")
        compare(oauth.bootstrapCount > 0, true)
    }

    function test_displayChangeLowersTheMinimum() {
        const window = openWindow({})
        compare(window.minimumWidth, 1366)
        Controller.monitorModule.minimumScreenAvailableSize = Qt.size(1200, 700)
        Controller.monitorModule.displayChanged()
        compare(window.minimumWidth, 1200)
        compare(window.minimumHeight, 700)
    }

    function test_panelWidth_data() {
        return [
            { tag: "1000 wide", width: 1000, panel: 82, texts: false },
            { tag: "1001 wide", width: 1001, panel: 299, texts: true },
            { tag: "1366 wide", width: 1366, panel: 299, texts: true }
        ]
    }

    function test_panelWidth(data) {
        const window = openWindow({ desktop: Qt.size(data.width, 768), minimumSize: Qt.size(900, 700) })
        compare(window.width, data.width)
        compare(window.leftPanel.width, data.panel)
        const row = child(window.leftPanel, "menuRow_Recommend")
        compare(child(row, "rowTitle").visible, data.texts)
        compare(child(window.leftPanel, "listTitle").visible, data.texts)
    }

    function test_pageAfterFirstScan_data() {
        return [
            { tag: "no monitor", language: "en_US", monitors: [], page: "Applications", checked: "Applications" },
            { tag: "monitors", language: "en_US", monitors: ["ZD2790", "ZD3290"], page: "Recommend", checked: "Recommend" },
            { tag: "no monitor zh_TW", language: "zh_TW", monitors: [], page: "Applications", checked: "Applications" },
            { tag: "monitors zh_TW", language: "zh_TW", monitors: ["ZD2790"], page: "Recommend", checked: "Recommend" }
        ]
    }

    function test_pageAfterFirstScan(data) {
        const window = openWindow({ language: data.language, monitors: data.monitors })
        compare(shownPageId(window), "Recommend")
        compare(window.leftPanel.menu.checkedPageId(), "Recommend")
        scanEnded()
        compare(shownPageId(window), data.page)
        compare(window.leftPanel.menu.checkedPageId(), data.checked)
        const page = window.pageListView.currentItem.item
        if (data.monitors.length === 0)
            compare(page.targetItem, 6)
        else
            compare(page.currentMonitorName, data.monitors[0])

        // Later scans leave the page alone.
        if (data.monitors.length === 0)
            Controller.monitorModule.monitorListModel.append(monitor("ZD2790", 0))
        else
            Controller.monitorModule.monitorListModel.clear()
        scanEnded()
        compare(shownPageId(window), data.page)
    }

    function test_menuRows_data() {
        return [
            { tag: "explore", row: "menuRow_Explore", page: "Explore", mask: undefined },
            { tag: "applications", row: "menuRow_Applications", page: "Applications", mask: 6 },
            { tag: "recommend", row: "menuRow_Recommend", page: "Recommend", mask: undefined }
        ]
    }

    function test_menuRows(data) {
        const window = openWindow({})
        if (data.page === "Recommend")
            mouseClick(child(window.leftPanel, "menuRow_Explore"))
        const target = window.pageListView.pages[data.page]
        target.flickable.contentY = 120
        const row = child(window.leftPanel, data.row)
        mouseClick(row)
        compare(shownPageId(window), data.page)
        compare(row.checked, true)
        compare(window.leftPanel.menu.checkedPageId(), data.page)
        const page = window.pageListView.currentItem.item
        // The page was reset: back at the top.
        compare(page.flickable.contentY, 0)
        if (data.mask !== undefined)
            compare(page.targetItem, data.mask)
    }

    function test_subRows_data() {
        return [
            { tag: "monitor", sub: "subRow_Monitor", mask: 2 },
            { tag: "utilities", sub: "subRow_Utilities", mask: 4 }
        ]
    }

    function test_subRows(data) {
        const window = openWindow({})
        const row = child(window.leftPanel, "menuRow_Applications")
        const sub = child(window.leftPanel, data.sub)
        compare(sub.visible, false)
        mouseClick(child(row, "foldImage"))
        tryCompare(sub, "visible", true)
        waitForRendering(window.contentItem)
        mouseClick(sub)
        compare(shownPageId(window), "Applications")
        compare(window.pageListView.currentItem.item.targetItem, data.mask)
        compare(sub.checked, true)
        compare(row.checked, false)

        // The row itself clears the sub-row mark and shows both sections again.
        mouseClick(row)
        compare(sub.checked, false)
        compare(row.checked, true)
        compare(window.pageListView.currentItem.item.targetItem, 6)
    }

    function test_unknownPageChangesNothing() {
        const window = openWindow({})
        ignoreWarning(/\[PageListView\] setPage: page not found: Nowhere/)
        window.pageListView.setPage("Nowhere")
        compare(shownPageId(window), "Recommend")
        compare(window.pageListView.currentItem.item.visible, true)
    }

    function test_networkReconnected_data() {
        return [
            { tag: "recommend shown", page: "Recommend", asked: 1 },
            { tag: "applications shown", page: "Applications", asked: 1 },
            { tag: "explore shown", page: "Explore", asked: 0 },
            { tag: "settings shown", page: "Settings", asked: 0 }
        ]
    }

    function test_networkReconnected(data) {
        // Only the shown page's grids that filter by monitor ask the support again, once per card.
        const window = openWindow({ apps: [app("Alpha")], monitors: ["ZD2790"] })
        window.pageListView.setPage(data.page)
        Controller.calls = []
        Controller.networkReconnected()
        compare(Controller.callsNamed("getApplicationSupportMonitorStatusByIndex").length, data.asked)
    }

    function test_pagesGetTheSharedPopups() {
        const window = openWindow({})
        const recommend = window.pageListView.pages["Recommend"]
        compare(recommend.confirmPage, window.confirmPopup)
        compare(recommend.tutorialPage, window.tutorialPage)
        compare(window.pageListView.pages["Settings"].tutorialPage, window.tutorialPage)
    }

    function test_languageSwitchKeepsPageAndMenu_data() {
        return [
            { tag: "explore", page: "Explore", row: "menuRow_Explore", title: "探索" },
            { tag: "applications", page: "Applications", row: "menuRow_Applications", title: "應用程式" }
        ]
    }

    function test_languageSwitchKeepsPageAndMenu(data) {
        const window = openWindow({})
        const row = child(window.leftPanel, data.row)
        mouseClick(row)
        languageManager.changeLanguage("zh_TW")
        compare(shownPageId(window), data.page)
        compare(row.checked, true)
        compare(child(row, "rowTitle").text, data.title)
        languageManager.changeLanguage("en_US")
        compare(shownPageId(window), data.page)
        compare(child(row, "rowTitle").text, data.page)
    }

    function test_networkHint_data() {
        return [
            { tag: "connected", disconnected: false, offset: 61 },
            { tag: "disconnected", disconnected: true, offset: 61 + 48 }
        ]
    }

    function test_networkHint(data) {
        const window = openWindow({})
        Controller.systemStatusModule.showNetworkDisconnect = data.disconnected
        const hint = child(window.contentItem, "networkHint")
        compare(hint.visible, data.disconnected)
        compare(hint.height, 48)
        tryCompare(window.pageListView, "y", data.offset)
    }

    function test_restoreFromMinimized_data() {
        return [
            { tag: "maximized before", maximize: true, expected: Window.Maximized },
            { tag: "normal before", maximize: false, expected: Window.Windowed }
        ]
    }

    function test_restoreFromMinimized(data) {
        const window = openWindow({})
        if (data.maximize) {
            window.showMaximized()
            tryCompare(window, "visibility", Window.Maximized)
        }
        window.showMinimized()
        tryCompare(window, "visibility", Window.Minimized)
        window.showNormal()
        tryCompare(window, "visibility", data.expected)
        compare(child(window.contentItem, "content").parent.anchors.margins, data.maximize ? 0 : 5)
    }
}
