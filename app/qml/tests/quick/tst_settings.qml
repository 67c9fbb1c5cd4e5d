import QtQuick
import QtTest
import Controller

WindowTestCase {
    name: "SettingsAndTutorial"

    function settingsPage(window) {
        return window.pageListView.pages["Settings"]
    }

    function test_openSettings() {
        const window = openWindow({})
        mouseClick(child(window.leftPanel, "menuRow_Applications"))
        mouseClick(child(child(window.leftPanel, "menuRow_Applications"), "foldImage"))
        waitForRendering(window.contentItem)
        mouseClick(child(window.leftPanel, "subRow_Utilities"))
        Controller.softwareUpdateModule.status = SoftwareUpdateEnum.IsLatestVersion
        window.leftPanel.openSettings()
        compare(shownPageId(window), "Settings")
        compare(Controller.callsNamed("resetStatus").length, 1)
        compare(child(window.leftPanel, "subRow_Utilities").checked, false)
        compare(child(settingsPage(window), "updateText").text, "Check for Updated")
    }

    function test_texts_data() {
        return [
            { tag: "en_US", language: "en_US", title: "Setting", version: "Version", languageLabel: "Language",
              tutorial: "Onboarding Tutorial", combo: "English" },
            { tag: "zh_TW", language: "zh_TW", title: "設定", version: "版本", languageLabel: "語言",
              tutorial: "新手教學", combo: "繁體中文" }
        ]
    }

    function test_texts(data) {
        const window = openWindow({ language: data.language })
        window.leftPanel.openSettings()
        const page = settingsPage(window)
        compare(child(page, "settingTitle").text, data.title)
        compare(child(page, "versionLabel").text, data.version)
        compare(child(page, "languageLabel").text, data.languageLabel)
        compare(child(page, "tutorialEntry").text, data.tutorial)
        compare(child(page, "languageBox").currentText, data.combo)
        verify(child(page, "rightsHeading").text !== "")
        verify(child(page, "rightsText").text !== "")
    }

    function test_versionLine_data() {
        return [
            { tag: "with version", version: "2.3.1", text: "v2.3.1" },
            { tag: "without version", version: "", text: "" }
        ]
    }

    function test_versionLine(data) {
        const before = Qt.application.version
        Qt.application.version = data.version
        const window = openWindow({})
        compare(child(settingsPage(window), "versionValue").text, data.text)
        Qt.application.version = before
    }

    function test_languageChoiceKeepsThePage_data() {
        return [
            { tag: "to zh_TW", from: "en_US", index: 1, code: "zh_TW", title: "設定" },
            { tag: "to en_US", from: "zh_TW", index: 0, code: "en_US", title: "Setting" }
        ]
    }

    function test_languageChoiceKeepsThePage(data) {
        const window = openWindow({ language: data.from })
        window.leftPanel.openSettings()
        const box = child(settingsPage(window), "languageBox")
        box.activated(data.index)
        compare(languageManager.currentLanguageCode, data.code)
        compare(shownPageId(window), "Settings")
        compare(child(settingsPage(window), "settingTitle").text, data.title)
        compare(box.focus, false)
    }

    function test_updateButton_data() {
        return [
            { tag: "check", status: SoftwareUpdateEnum.Check, text: "Check for Updated", busy: false, call: "checkUpdate" },
            { tag: "checking", status: SoftwareUpdateEnum.Checking, text: "Checking...", busy: true, call: "" },
            { tag: "latest", status: SoftwareUpdateEnum.IsLatestVersion, text: "You are on the latest version!", busy: false, call: "" },
            { tag: "install", status: SoftwareUpdateEnum.InstallUpdate, text: "Install available updates", busy: false, call: "installUpdate" },
            { tag: "downloading", status: SoftwareUpdateEnum.Downloading, text: "Downloading...", busy: true, call: "" },
            { tag: "installing", status: SoftwareUpdateEnum.Installing, text: "Installing...", busy: false, call: "" }
        ]
    }

    function test_updateButton(data) {
        const window = openWindow({})
        window.leftPanel.openSettings()
        Controller.softwareUpdateModule.status = data.status
        const page = settingsPage(window)
        const text = child(page, "updateText")
        compare(text.text, data.text)
        compare(child(page, "updateBusy").visible, data.busy)
        Controller.calls = []
        mouseClick(text)
        const calls = Controller.calls.filter(function(c) { return c.name === "checkUpdate" || c.name === "installUpdate" })
        compare(calls.length, data.call === "" ? 0 : 1)
        if (data.call !== "")
            compare(calls[0].name, data.call)
    }

    function test_tutorialAtStart_data() {
        return [
            { tag: "not yet skipped", show: true },
            { tag: "skipped", show: false }
        ]
    }

    function test_tutorialAtStart(data) {
        const window = openWindow({ showTutorial: data.show })
        compare(window.tutorialPage.opened || window.tutorialPage.visible, data.show)
    }

    function test_tutorialSlides_data() {
        return [
            { tag: "en_US", language: "en_US",
              titles: ["Welcome to\n Lumora Orbiscope!", "Monitors & Software applications", "Explore", "Enjoy & Start"],
              next: "Next", last: "Get Started" },
            { tag: "zh_TW", language: "zh_TW",
              titles: ["歡迎使用\n Lumora Orbiscope！", "顯示器與軟體應用程式", "探索", "盡情享受，開始吧"],
              next: "下一步", last: "開始使用" }
        ]
    }

    function test_tutorialSlides(data) {
        const window = openWindow({ showTutorial: true, language: data.language })
        const tutorial = window.tutorialPage
        tryCompare(tutorial, "opened", true)
        const next = child(tutorial.contentItem, "nextButton")
        const spy = createTemporaryObject(signalSpy, this, { target: tutorial, signalName: "confirmed" })
        for (let i = 0; i < data.titles.length; ++i) {
            compare(tutorial.currentIndex, i)
            compare(child(tutorial.contentItem, "slideTitle").text, data.titles[i])
            compare(child(tutorial.contentItem, "dot" + i).color, Qt.color("#DB0025"))
            compare(next.text, i === data.titles.length - 1 ? data.last : data.next)
            mouseClick(next)
        }
        tryCompare(tutorial, "opened", false)
        compare(spy.count, 1)
        compare(tutorial.currentIndex, 0)
        const sets = Controller.callsNamed("setValue")
        compare(sets.length, 1)
        compare(sets[0].args[0], ConfigDataEnum.SkipTutorialPage)
        compare(sets[0].args[1], true)
    }

    function test_tutorialSkip() {
        const window = openWindow({ showTutorial: true })
        const tutorial = window.tutorialPage
        tryCompare(tutorial, "opened", true)
        const spy = createTemporaryObject(signalSpy, this, { target: tutorial, signalName: "confirmed" })
        mouseClick(child(tutorial.contentItem, "nextButton"))
        compare(tutorial.currentIndex, 1)
        mouseClick(child(tutorial.contentItem, "skipButton"))
        tryCompare(tutorial, "opened", false)
        compare(spy.count, 0)
        compare(tutorial.currentIndex, 0)
        compare(Controller.configModule.getValue(ConfigDataEnum.SkipTutorialPage), true)
    }

    function test_tutorialImageThirds_data() {
        return [
            { tag: "left on first", start: 0, x: 50, index: 0 },
            { tag: "right on first", start: 0, x: 460, index: 1 },
            { tag: "middle", start: 1, x: 254, index: 1 },
            { tag: "left on second", start: 1, x: 50, index: 0 },
            { tag: "right on last", start: 3, x: 460, index: 3 }
        ]
    }

    function test_tutorialImageThirds(data) {
        const window = openWindow({ showTutorial: true })
        const tutorial = window.tutorialPage
        tryCompare(tutorial, "opened", true)
        tutorial.currentIndex = data.start
        const area = child(tutorial.contentItem, "slideClickArea")
        mouseClick(area, data.x, 150)
        compare(tutorial.currentIndex, data.index)
    }

    function test_tutorialDots() {
        const window = openWindow({ showTutorial: true })
        const tutorial = window.tutorialPage
        tryCompare(tutorial, "opened", true)
        mouseClick(child(tutorial.contentItem, "dot2"))
        compare(tutorial.currentIndex, 2)
        compare(child(tutorial.contentItem, "dot0").color, Qt.color("#757575"))
    }

    function test_tutorialFromSettingsStartsAtFirstSlide() {
        const window = openWindow({ showTutorial: true })
        const tutorial = window.tutorialPage
        tryCompare(tutorial, "opened", true)
        tutorial.currentIndex = 2
        keyClick(Qt.Key_Escape)
        tryCompare(tutorial, "opened", false)
        window.leftPanel.openSettings()
        mouseClick(child(settingsPage(window), "tutorialEntry"))
        tryCompare(tutorial, "opened", true)
        compare(tutorial.currentIndex, 0)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
