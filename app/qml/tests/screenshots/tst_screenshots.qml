import QtQuick
import QtTest
import Controller
import "../quick"
import "qrc:/Resources"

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

    function test_applicationPages_data() {
        return [ { tag: "en_US", language: "en_US" }, { tag: "zh_TW", language: "zh_TW" } ]
    }

    function test_applicationPages(data) {
        const lang = data.language
        const apps = [
            app("Huetrace", { itemStatus: 3, status: 1, descriptions: { en_US: "Colour calibration for your monitor.", zh_TW: "為您的顯示器校正色彩。" } }),
            app("Tessera", { itemStatus: 0, descriptions: { en_US: "Split the screen into tiles." } }),
            app("Kindlewick", { itemStatus: 2, downloadProgress: 0.5, description: "Night light." }),
            app("Lanternfall", { itemStatus: 1, description: "Firmware helper." }),
            app("Atlas Guide", { appSource: "Link", link: "https://example.org", description: "Online guide." })
        ]
        const window = openWindow({ language: lang, desktop: Qt.size(1600, 900), monitors: ["ZD2790", "ZD3290"], apps: apps })
        Controller.applicationDetailModule.details = { "Huetrace": {
            version: "2.1.0", size: "48 MB", compatibility: "ZD series", description: "Colour calibration.",
            features: ["Presets", "Schedules"], content: [{ source: ResourcesPath.tutorial1Image }],
            monitorList: { zd: ["zd2790", "zd3290", "zd2290"], za: ["za2450"] } } }
        scanEnded()
        const page = window.pageListView.currentItem.item
        shoot(window, "recommend_" + lang)

        mouseClick(page.applicationList.cellAt(0).card, 150, 200)
        tryCompare(page.detailArea, "visible", true)
        shoot(window, "detail_" + lang)
        window.pageListView.supportDevices.open()
        tryCompare(window.pageListView.supportDevices, "opened", true)
        shoot(window, "support_devices_" + lang)
        window.pageListView.supportDevices.close()
        tryCompare(window.pageListView.supportDevices, "visible", false)

        window.pageListView.setPage("Applications")
        shoot(window, "applications_" + lang)

        Controller.remoteDataModule.explorePosts = [
            { imageSource: "", link: "https://news.example/1", title: { "en-US": "New monitors", "zh-TW": "新顯示器" },
              description: { "en-US": "Meet the new series.", "zh-TW": "認識新系列。" } } ]
        Controller.remoteDataModule.exploreVideos = [ { link: testClip } ]
        window.pageListView.setPage("Explore")
        shoot(window, "explore_" + lang)

        mouseClick(window.topArea.avatarButton)
        tryCompare(window.accountPopup, "opened", true)
        shoot(window, "account_logged_out_" + lang)
        oauth.errorOccured("", 302)
        tryCompare(window.lmaErrorPopup, "opened", true)
        shoot(window, "account_error_" + lang)
        window.lmaErrorPopup.close()
        tryCompare(window.lmaErrorPopup, "visible", false)
        oauth.bootstrapUserInfoReady("Ada Lovelace", "ada@example.org", "")
        tryCompare(window.accountPopup.loader, "source", ResourcesPath.lmaLoggedInUserCard)
        window.accountPopup.close()
        tryCompare(window.accountPopup, "visible", false)
        mouseClick(window.topArea.avatarButton)
        tryCompare(window.accountPopup, "opened", true)
        shoot(window, "account_logged_in_" + lang)
        window.accountPopup.close()

        Controller.applicationModule.eachAppsForceUpdateStatus = ApplicationInfoEnum.FailInstall
        tryCompare(window.confirmPopup, "opened", true)
        shoot(window, "applications_update_failed_" + lang)
        Controller.softwareUpdateModule.status = SoftwareUpdateEnum.ForceUpdate
        tryCompare(window.confirmPopup.contentLoader, "source", ResourcesPath.forceUpdateOrbisPage)
        shoot(window, "program_update_" + lang)
        Controller.softwareUpdateModule.downloadProgress = 0.6
        Controller.softwareUpdateModule.status = SoftwareUpdateEnum.Downloading
        shoot(window, "program_update_downloading_" + lang)
    }
}
