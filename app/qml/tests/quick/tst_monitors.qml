import QtQuick
import QtTest
import Controller

WindowTestCase {
    name: "MonitorList"

    function rowOf(window, index) {
        return findChild(window.leftPanel, "monitorRow" + index)
    }

    function test_badgeAndRows_data() {
        return [
            { tag: "none", monitors: [] },
            { tag: "one", monitors: ["ZD2790"] },
            { tag: "four", monitors: ["ZD2790", "ZD3290", "ZD2290", "ZD2790"] }
        ]
    }

    function test_badgeAndRows(data) {
        const window = openWindow({ monitors: data.monitors })
        const list = window.leftPanel.monitorList
        compare(list.monitorCount, data.monitors.length)
        compare(child(list, "countText").text, String(data.monitors.length))
        for (let i = 0; i < data.monitors.length; ++i) {
            const row = rowOf(window, i)
            verify(row !== null)
            compare(row.height, 64)
            compare(child(row, "modelNameText").text, data.monitors[i])
        }
        compare(rowOf(window, data.monitors.length), null)
        // The scroll content holds the menu, the title and every row.
        verify(window.leftPanel.scrollHeight >= list.y + list.monitorCountTextHeight + 64 * data.monitors.length)
    }

    function test_popupTexts_data() {
        return [
            { tag: "en_US", language: "en_US", title: "Monitor Information",
              resolution: "Resolution : 2560 x 1440 @ 60Hz", serial: "Serial Number : SNZD27900",
              firmware: "Firmware Version : 1.00" },
            { tag: "zh_TW", language: "zh_TW", title: "顯示器資訊",
              resolution: "解析度 : 2560 x 1440 @ 60Hz", serial: "序號 : SNZD27900",
              firmware: "韌體版本 : 1.00" }
        ]
    }

    function test_popupTexts(data) {
        const window = openWindow({ monitors: ["ZD2790"], language: data.language })
        const row = rowOf(window, 0)
        const popup = row.infoPopup
        compare(popup.opened, false)
        mouseMove(child(row, "infoIcon"))
        tryCompare(popup, "opened", true)
        compare(child(popup.contentItem, "titleLine").text, data.title)
        compare(child(popup.contentItem, "resolutionLine").text, data.resolution)
        compare(child(popup.contentItem, "serialLine").text, data.serial)
        compare(child(popup.contentItem, "firmwareLine").text, data.firmware)
        compare(popup.width, 230)
        compare(popup.height, 106)
        mouseMove(window.pageListView, 10, 10)
        tryCompare(popup, "visible", false)
    }

    function test_hoverShowsHighlightFrame_data() {
        return [
            { tag: "left of the primary screen", index: 0, x: -2560 },
            { tag: "primary screen", index: 1, x: 0 }
        ]
    }

    function test_hoverShowsHighlightFrame(data) {
        const window = openWindow({ monitors: ["ZD2790", "ZD3290"] })
        const row = rowOf(window, data.index)
        const loader = child(row, "highlightLoader")
        compare(loader.active, false)
        mouseMove(row, 5, 5)
        tryCompare(loader, "status", Loader.Ready)
        compare(loader.item.x, data.x)
        compare(loader.item.y, 0)
        compare(loader.item.width, 500)
        compare(loader.item.modelName, row.modelName)
        // The information popup waits for the icon unless the panel is minimized.
        compare(row.infoPopup.opened, false)
        mouseMove(window.pageListView, 10, 10)
        tryCompare(loader, "active", false)
    }

    function test_minimizedRowShowsPopup() {
        const window = openWindow({ monitors: ["ZD2790"], desktop: Qt.size(1000, 768), minimumSize: Qt.size(900, 700) })
        compare(window.leftPanel.minimized, true)
        const row = rowOf(window, 0)
        compare(child(row, "modelNameText").visible, false)
        mouseMove(row, 5, 5)
        tryCompare(row.infoPopup, "opened", true)
        mouseMove(window.pageListView, 10, 10)
        tryCompare(row.infoPopup, "visible", false)
    }

    function test_rescanReplacesRows() {
        const window = openWindow({ monitors: ["ZD2790", "ZD3290"] })
        const row = rowOf(window, 1)
        mouseMove(child(row, "infoIcon"))
        tryCompare(row.infoPopup, "opened", true)
        const popup = row.infoPopup
        Controller.monitorModule.monitorListModel.remove(1)
        compare(rowOf(window, 1), null)
        tryVerify(function() { return popup === null || !popup.visible }, 1000, "popup left behind")
        compare(child(window.leftPanel.monitorList, "countText").text, "1")
    }

    function test_rowsDoNotCheck() {
        const window = openWindow({ monitors: ["ZD2790"] })
        const recommend = child(window.leftPanel, "menuRow_Recommend")
        mouseClick(rowOf(window, 0))
        compare(rowOf(window, 0).checked, false)
        compare(recommend.checked, true)
        compare(shownPageId(window), "Recommend")
    }
}
