import QtQuick
import QtTest
import Controller
import "qrc:/Resources"

// Catalogue cards on the Recommend and Applications pages: which cards show, their states,
// and the Install, Open, Update, Remove, Get and Install All roads.
WindowTestCase {
    name: "Applications"

    readonly property string noMonitorText: "You don’t have the monitor, do you want to install?"

    function openRecommend(apps, monitors) {
        const window = openWindow({ apps: apps, monitors: monitors || ["ZD2790"] })
        scanEnded()
        compare(shownPageId(window), "Recommend")
        const page = window.pageListView.currentItem.item
        waitForRendering(window.contentItem)
        return { window: window, page: page, list: page.applicationList }
    }

    function card(list, i) {
        return list.cellAt(i).card
    }

    function dialog(window) {
        tryCompare(window.confirmPopup, "opened", true)
        return window.confirmPopup.contentLoader.item
    }

    function downloads() {
        return Controller.callsNamed("downloadApplicationByIndex").map(function(c) { return c.args[0] })
    }

    function test_cardVisibility_data() {
        return [
            { tag: "supports the monitor", name: "Alpha", fields: { supportedMonitors: "ZD2790" }, monitor: "ZD2790", shown: true },
            { tag: "supports another monitor", name: "Alpha", fields: { supportedMonitors: "ZD3290" }, monitor: "ZD2790", shown: false },
            { tag: "supports every monitor", name: "Alpha", fields: { supportedMonitors: "", isSupportAllMonitors: true }, monitor: "ZD2790", shown: true },
            { tag: "Tessera on ZD2290", name: "Tessera", fields: { supportedMonitors: "ZD2290", isSupportAllMonitors: true }, monitor: "ZD2290", shown: false },
            { tag: "Tessera on ZD2790", name: "Tessera", fields: { supportedMonitors: "ZD2790" }, monitor: "ZD2790", shown: true },
            { tag: "monitor series only", name: "Alpha", fields: { type: 1 }, monitor: "ZD2790", shown: true }
        ]
    }

    function test_cardVisibility(data) {
        const opened = openRecommend([app(data.name, data.fields)], [data.monitor])
        compare(opened.page.currentMonitorName, data.monitor)
        compare(opened.list.cellAt(0).visible, data.shown)
    }

    function test_monitorTabsChooseTheTarget() {
        const opened = openRecommend([app("Alpha", { supportedMonitors: "ZD2790" }),
                                      app("Beta", { supportedMonitors: "ZD3290" })],
                                     ["ZD2790", "ZD3290"])
        const tabs = opened.page.monitorTabs
        compare(tabs.tabAt(0).checked, true)
        compare(tabs.tabAt(1).checked, false)
        compare(tabs.tabAt(0).height, 48)
        compare([opened.list.cellAt(0).visible, opened.list.cellAt(1).visible], [true, false])
        mouseClick(tabs.tabAt(1))
        compare(opened.page.currentMonitorName, "ZD3290")
        compare(tabs.tabAt(0).checked, false)
        compare([opened.list.cellAt(0).visible, opened.list.cellAt(1).visible], [false, true])
        // A hidden cell takes no room: the shown card moves to the first place.
        compare(opened.list.cellAt(1).x, 0)
        opened.page.resetPage()
        compare(tabs.tabAt(0).checked, true)
        compare(opened.page.currentMonitorName, "ZD2790")
    }

    function test_pageMadeAfterTheScanShowsItsMonitors() {
        const window = openWindow({ apps: [app("Alpha")], monitors: ["ZD2790"] })
        const page = window.pageListView.pages["Recommend"]
        compare(page.hasMonitor, true)
        compare(page.currentMonitorName, "ZD2790")
        compare(page.applicationList.cellAt(0).visible, true)
    }

    function test_noMonitorHidesTheContent() {
        const opened = openRecommend([app("Alpha")], ["ZD2790"])
        compare(child(opened.page, "noMonitor").visible, false)
        Controller.monitorModule.monitorListModel.clear()
        scanEnded()
        compare(child(opened.page, "noMonitor").visible, true)
        compare(child(opened.page, "recommendContent").visible, false)
    }

    function test_sections_data() {
        return [
            { tag: "monitor series", type: 1, monitor: true, utilities: false },
            { tag: "utilities", type: 2, monitor: false, utilities: true },
            { tag: "both", type: 3, monitor: true, utilities: true }
        ]
    }

    function test_sections(data) {
        const window = openWindow({ apps: [app("Alpha", { type: data.type })] })
        scanEnded()
        compare(shownPageId(window), "Applications")
        const page = window.pageListView.currentItem.item
        compare(page.sectionList(0).cellAt(0).visible, data.monitor)
        compare(page.sectionList(1).cellAt(0).visible, data.utilities)
        compare(child(page, "section_Monitor").visible, true)
        compare(child(page, "section_").visible, false)
        page.targetItem = 4
        compare(child(page, "section_Monitor").visible, false)
        compare(child(page, "section_Utilities").visible, true)
    }

    function test_cardStates_data() {
        return [
            { tag: "install", itemStatus: 0, source: "Server", action: "Install", more: true, get: false, progress: false, busy: false, version: "v1.2.0" },
            { tag: "open", itemStatus: 3, source: "Server", action: "Open", more: true, get: false, progress: false, busy: false, version: "v1.2.0" },
            { tag: "progress", itemStatus: 2, source: "Server", action: "", more: false, get: false, progress: true, busy: false, version: "v1.2.0" },
            { tag: "wait", itemStatus: 1, source: "Server", action: "", more: false, get: false, progress: false, busy: true, version: "v1.2.0" },
            { tag: "link only", itemStatus: 0, source: "ServerLink", action: "", more: false, get: true, progress: false, busy: false, version: "" }
        ]
    }

    function test_cardStates(data) {
        const opened = openRecommend([app("Alpha", { itemStatus: data.itemStatus, appSource: data.source })])
        const item = card(opened.list, 0)
        const button = child(item, "applicationButton")
        tryCompare(button, "visible", data.action !== "")
        if (data.action !== "")
            compare(button.text, data.action)
        compare(child(item, "moreButton").visible, data.more)
        compare(child(item, "getButton").visible, data.get)
        tryCompare(child(item, "progressCircle"), "visible", data.progress)
        tryCompare(child(item, "busyIndicator"), "visible", data.busy)
        compare(child(item, "versionText").visible && child(item, "versionText").text !== "", data.version !== "")
    }

    function test_noVersionShowsNoText() {
        const opened = openRecommend([app("Alpha", { latestVersion: "" })])
        compare(child(card(opened.list, 0), "versionText").text, "")
    }

    function test_progress_data() {
        return [
            { tag: "half", progress: 0.5, text: "50%", sweep: 180 },
            { tag: "almost", progress: 0.999, text: "99%", sweep: 359.64 },
            { tag: "done", progress: 1, text: "100%", sweep: 360 }
        ]
    }

    function test_progress(data) {
        const opened = openRecommend([app("Alpha", { itemStatus: 2, downloadProgress: data.progress })])
        const item = card(opened.list, 0)
        compare(child(item, "progressText").text, data.text)
        tryVerify(function() { return Math.abs(child(item, "progressCircle").sweep - data.sweep) < 0.01 })
    }

    function test_updateDot_data() {
        return [ { tag: "new version", status: 1, dot: true }, { tag: "up to date", status: 2, dot: false } ]
    }

    function test_updateDot(data) {
        const opened = openRecommend([app("Alpha", { itemStatus: 3, status: data.status })])
        compare(child(card(opened.list, 0), "updateDot").visible, data.dot)
    }

    function test_install_data() {
        return [
            { tag: "monitor connected", connected: true, answer: "", downloads: [0] },
            { tag: "no monitor, confirmed", connected: false, answer: "confirmButton", downloads: [0] },
            { tag: "no monitor, later", connected: false, answer: "laterButton", downloads: [] }
        ]
    }

    function test_install(data) {
        const opened = openRecommend([app("Alpha", { monitorConnected: data.connected, iconPath: ResourcesPath.alertImage })])
        const item = card(opened.list, 0)
        mouseClick(child(item, "applicationButton"))
        if (data.answer !== "") {
            const page = dialog(opened.window)
            compare(page.title, "Alpha")
            compare(page.description, noMonitorText)
            compare(page.currentTarget, item)
            compare(page.iconSource, ResourcesPath.alertImage)
            compare(downloads(), [])
            mouseClick(child(page, data.answer))
        } else {
            compare(opened.window.confirmPopup.opened, false)
        }
        compare(downloads(), data.downloads)
    }

    function test_open_data() {
        return [
            { tag: "no need", status: 0, text: "" },
            { tag: "new monitor", status: 1, text: "You have connected a new monitor. Please update the app to receive complete service and support." },
            { tag: "old version", status: 2, text: "Thank you for using Lumora Orbiscope  for the first time. To ensure comprehensive support, please follow the prompts to update the relevant apps." },
            { tag: "remote", status: 3, text: "Thank you for using Orbiscope. To ensure comprehensive support, please follow the prompts to update the relevant apps." }
        ]
    }

    function test_open(data) {
        const opened = openRecommend([app("Alpha", { itemStatus: 3, forceUpdateStatus: data.status })])
        mouseClick(child(card(opened.list, 0), "applicationButton"))
        if (data.text === "") {
            compare(Controller.callsNamed("openApplicationByIndex").length, 1)
            compare(opened.window.confirmPopup.opened, false)
            return
        }
        const page = dialog(opened.window)
        compare(opened.window.confirmPopup.contentLoader.source.toString(), "qrc:/Resources/ForceUpdatePage.qml")
        compare(page.title, "Alpha")
        compare(page.description, data.text)
        compare(Controller.callsNamed("openApplicationByIndex").length, 0)
        mouseClick(child(page, "confirmButton"))
        compare(downloads(), [0])
    }

    function test_runningApplicationNotice_data() {
        return [
            { tag: "en_US", language: "en_US", title: "Alpha\n Update Required",
              text: "The application is currently in use. Please close it to proceed with the update.",
              question: "You have connected a new monitor. Please update the app to receive complete service and support." },
            { tag: "zh_TW", language: "zh_TW", title: "Alpha\n 需要更新", text: "應用程式正在使用中，請先關閉它再繼續更新。",
              question: "您已連接新的顯示器。請更新應用程式以獲得完整的服務與支援。" }
        ]
    }

    function test_runningApplicationNotice(data) {
        const opened = openRecommend([app("Alpha", { itemStatus: 3, forceUpdateStatus: 1 })])
        languageManager.changeLanguage(data.language)
        Controller.applicationModule.downloadResult = -2
        mouseClick(child(card(opened.list, 0), "applicationButton"))
        const question = dialog(opened.window)
        compare(question.description, data.question)
        mouseClick(child(question, "confirmButton"))
        const notice = dialog(opened.window)
        compare(opened.window.confirmPopup.contentLoader.source.toString(), "qrc:/Resources/ConfirmOKPage.qml")
        compare(notice.title, data.title)
        compare(notice.description, data.text)
    }

    function test_options_data() {
        return [
            { tag: "update", itemStatus: 3, status: 1, option: "option0", title: "New version is available",
              description: "There is a newer version of the \"Alpha\" available.Would you like to download and install the update?",
              button: "Update", call: "downloadApplicationByIndex" },
            { tag: "remove", itemStatus: 3, status: 2, option: "option1", title: "Alpha",
              description: "Are you sure you want to remove this App", button: "Yes", call: "uninstallApplicationByIndex" },
            { tag: "update disabled", itemStatus: 3, status: 2, option: "option0", title: "", call: "" },
            { tag: "remove disabled", itemStatus: 0, status: 0, option: "option1", title: "", call: "" }
        ]
    }

    function test_options(data) {
        const opened = openRecommend([app("Alpha", { itemStatus: data.itemStatus, status: data.status })])
        const item = card(opened.list, 0)
        mouseClick(child(item, "moreButton"))
        const popup = child(item, "moreOption")
        tryCompare(popup, "opened", true)
        compare(popup.width, 144)
        // It opens 40 below the button and stays 10 pixels inside the page.
        const button = child(item, "moreButton").mapToItem(popup.parent, 0, 0)
        compare(popup.y, button.y + 40)
        verify(popup.x + popup.width <= opened.page.width - 10)
        mouseClick(child(popup.contentItem, data.option))
        if (data.call === "") {
            compare(opened.window.confirmPopup.opened, false)
            compare(Controller.calls.filter(function(c) { return c.name.indexOf("ByIndex") > 0
                                                                  && c.name.indexOf("Support") < 0 }).length, 0)
            return
        }
        const page = dialog(opened.window)
        compare(page.title, data.title)
        compare(page.description, data.description)
        compare(page.buttonText, data.button)
        compare(Controller.callsNamed(data.call).length, 0)
        mouseClick(child(page, "confirmButton"))
        compare(Controller.callsNamed(data.call).length, 1)
        compare(Controller.callsNamed(data.call)[0].args[0], 0)
    }

    function test_installAll_data() {
        return [
            { tag: "nothing running", result: 0, downloads: [0, 2] },
            { tag: "an application running", result: -2, downloads: [] }
        ]
    }

    function test_installAll(data) {
        const opened = openRecommend([
            app("Install connected", { itemStatus: 0 }),
            app("Install not connected", { itemStatus: 0, monitorConnected: false }),
            app("Update", { itemStatus: 3, status: 1 }),
            app("Up to date", { itemStatus: 3, status: 2 }),
            app("Hidden", { itemStatus: 0, supportedMonitors: "ZD3290" })
        ])
        Controller.applicationModule.installAllResult = data.result
        mouseClick(child(opened.page, "installAllButton"))
        const asked = Controller.callsNamed("checkInstallAll")
        compare(asked.length, 1)
        compare(asked[0].args[0], [0, 2])
        compare(downloads(), data.downloads)
        compare(opened.window.confirmPopup.opened, false)
    }

    function test_description_data() {
        return [
            { tag: "own language", language: "zh_TW", texts: { en_US: "English", zh_TW: "中文" }, plain: "Plain", shown: "中文" },
            { tag: "falls back to en_US", language: "zh_TW", texts: { en_US: "English" }, plain: "Plain", shown: "English" },
            { tag: "falls back to plain", language: "zh_TW", texts: {}, plain: "Plain", shown: "Plain" },
            { tag: "english", language: "en_US", texts: { en_US: "English", zh_TW: "中文" }, plain: "Plain", shown: "English" }
        ]
    }

    function test_description(data) {
        const opened = openRecommend([app("Alpha", { descriptions: data.texts, description: data.plain })])
        const text = child(card(opened.list, 0), "descriptionText")
        compare(text.text, data.texts.en_US ? data.texts.en_US : data.plain)
        languageManager.changeLanguage(data.language)
        compare(text.text, data.shown)
    }

    function test_getOpensOnlyWebLinks_data() {
        return [
            { tag: "https", link: "https://catalogue.example/get", opened: ["https://catalogue.example/get"] },
            { tag: "http", link: "http://catalogue.example/get", opened: ["http://catalogue.example/get"] },
            { tag: "file", link: "file:///etc/passwd", opened: [] },
            { tag: "script", link: "javascript:alert(1)", opened: [] },
            { tag: "empty", link: "", opened: [] }
        ]
    }

    function test_getOpensOnlyWebLinks(data) {
        const opened = openRecommend([app("Alpha", { appSource: "Link", link: data.link })])
        if (data.opened.length === 0)
            ignoreWarning(new RegExp("Refusing to open a link that is not http or https"))
        mouseClick(child(card(opened.list, 0), "getButton"))
        compare(openedUrls.urls, data.opened)
        compare(downloads(), [])
    }
}
