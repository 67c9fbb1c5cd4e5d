import QtQuick
import QtTest
import Controller
import "../quick"

// Pictures of the main pages in both languages, for people to look at.
WindowTestCase {
    name: "Screenshots"

    function shoot(window, fileName) {
        waitForRendering(window.contentItem)
        const image = grabImage(window.contentItem)
        compare(image.width, window.width)
        image.save(screenshotFolder + "/" + fileName + ".png")
    }

    function test_pages_data() {
        return [ { tag: "en_US", language: "en_US" }, { tag: "zh_TW", language: "zh_TW" } ]
    }

    function test_pages(data) {
        const window = openWindow({ language: data.language, desktop: Qt.size(1600, 900),
                                    monitors: ["ZD2790", "ZD3290"], showTutorial: true })
        const lang = data.language
        tryCompare(window.tutorialPage, "opened", true)
        wait(400)
        shoot(window, "tutorial_" + lang)
        window.tutorialPage.close()
        tryCompare(window.tutorialPage, "visible", false)

        scanEnded()
        mouseClick(child(child(window.leftPanel, "menuRow_Applications"), "foldImage"))
        shoot(window, "main_" + lang)

        const row = findChild(window.leftPanel, "monitorRow0")
        mouseMove(child(row, "infoIcon"))
        tryCompare(row.infoPopup, "opened", true)
        shoot(window, "monitor_info_" + lang)
        mouseMove(window.pageListView, 10, 10)
        tryCompare(row.infoPopup, "visible", false)

        window.leftPanel.openSettings()
        Controller.systemStatusModule.showNetworkDisconnect = true
        shoot(window, "settings_" + lang)
        Controller.systemStatusModule.showNetworkDisconnect = false

        window.openConfirmPage("ConfirmPage", "")
        tryCompare(window.confirmPopup, "opened", true)
        shoot(window, "confirm_" + lang)
        window.confirmPopup.close()
        tryCompare(window.confirmPopup, "visible", false)

        Controller.applicationModule.applicationDownloadFailed()
        tryCompare(window.connectionLostPopup, "opened", true)
        shoot(window, "connection_lost_" + lang)
        window.connectionLostPopup.close()

        const minimized = openWindow({ language: data.language, desktop: Qt.size(1000, 768),
                                       minimumSize: Qt.size(900, 700), monitors: ["ZD2790"] })
        shoot(minimized, "minimized_" + lang)
    }
}
