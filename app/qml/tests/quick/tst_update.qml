import QtQuick
import QtTest
import Controller
import "qrc:/Resources"

// The required-update pages of the program and of the installed applications.
WindowTestCase {
    name: "UpdatePages"

    readonly property string baseText: "To access the latest features and ensure full compatibility, this update is required. The application will restart to complete the process.\nThe following update includes:"

    function programPage(window) {
        Controller.softwareUpdateModule.status = SoftwareUpdateEnum.ForceUpdate
        tryCompare(window.confirmPopup, "opened", true)
        compare(String(window.confirmPopup.contentLoader.source), ResourcesPath.forceUpdateOrbisPage)
        return window.confirmPopup.contentLoader.item
    }

    function test_programPage_data() {
        return [
            { tag: "required", status: SoftwareUpdateEnum.ForceUpdate, title: "Update Required", body: baseText,
              list: true, bar: false, button: "Update", warning: false },
            { tag: "downloading", status: SoftwareUpdateEnum.Downloading, title: "Update Required",
              body: "Downloading new update..", list: false, bar: true, button: "", warning: false },
            { tag: "installing", status: SoftwareUpdateEnum.Installing, title: "Update Required",
              body: "Installing...", list: false, bar: false, button: "", warning: false },
            { tag: "download failed", status: SoftwareUpdateEnum.InstallUpdate, title: "Update Failed",
              body: "", list: false, bar: false, button: "Try Again", warning: true }
        ]
    }

    function test_programPage(data) {
        const window = openWindow({})
        const page = programPage(window)
        compare([page.width, page.height], [392, 412])
        Controller.softwareUpdateModule.downloadProgress = 0.426
        Controller.softwareUpdateModule.status = data.status
        compare(child(page, "titleText").text, data.title)
        compare(child(page, "bodyText").visible, data.body !== "")
        if (data.body !== "")
            compare(child(page, "bodyText").text, data.body)
        compare(child(page, "updateList").visible, data.list)
        compare(child(page, "progressBar").visible, data.bar)
        compare(child(page, "progressPercent").text, "42%")
        tryCompare(child(page, "progressFill"), "width", 360 * 0.426)
        compare(child(page, "updateButton").visible, data.button !== "")
        if (data.button !== "")
            compare(child(page, "updateButton").text, data.button)
        compare(child(page, "warningMark").visible, data.warning)
    }

    function test_programButtonStartsTheUpdate_data() {
        return [
            { tag: "update", status: SoftwareUpdateEnum.ForceUpdate },
            { tag: "try again", status: SoftwareUpdateEnum.InstallUpdate }
        ]
    }

    function test_programButtonStartsTheUpdate(data) {
        const window = openWindow({})
        const page = programPage(window)
        Controller.softwareUpdateModule.status = data.status
        mouseClick(child(page, "updateButton"))
        compare(Controller.callsNamed("installUpdate").length, 1)
        compare(child(page, "pageContent").visible, false)
        compare(child(page, "waitingIndicator").visible, true)
        compare(child(page, "waitingIndicator").width, 54)
        Controller.softwareUpdateModule.status = SoftwareUpdateEnum.Downloading
        compare(child(page, "pageContent").visible, true)
        compare(child(page, "waitingIndicator").visible, false)
    }

    function test_applicationsPage_data() {
        return [
            { tag: "required", status: ApplicationInfoEnum.NeedForceUpdate, title: "Update Required",
              body: "Some apps need to be updated to work properly with the latest Orbiscope. Please update them before continuing.",
              bar: false, button: "Update Now", warning: false },
            { tag: "downloading", status: ApplicationInfoEnum.Downloading, title: "Downloading Updates",
              body: "Getting the latest app versions. Please wait while the downloads complete.",
              bar: true, button: "", warning: false },
            { tag: "installing", status: ApplicationInfoEnum.Installing, title: "Installing Updates",
              body: "Installing the update now. This may take a moment - please don't close the window.",
              bar: false, button: "", warning: false },
            { tag: "failed", status: ApplicationInfoEnum.FailInstall, title: "Complete Pending Updates",
              body: "Some apps were not fully updated. Please complete the updates to ensure compatibility with latest Orbiscope.",
              bar: false, button: "Complete Update", warning: true }
        ]
    }

    function test_applicationsPage(data) {
        const window = openWindow({})
        Controller.applicationModule.downloadProgressEachAppsForceUpdate = 0.75
        Controller.applicationModule.eachAppsForceUpdateStatus = data.status
        tryCompare(window.confirmPopup, "opened", true)
        const page = window.confirmPopup.contentLoader.item
        compare(String(window.confirmPopup.contentLoader.source), ResourcesPath.forceUpdateEachAppsOrbisPage)
        compare([page.width, page.height], [392, 398])
        compare(child(page, "titleText").text, data.title)
        compare(child(page, "bodyText").text, data.body)
        compare(child(page, "progressBar").visible, data.bar)
        compare(child(page, "progressPercent").text, "75%")
        compare(child(page, "updateButton").visible, data.button !== "")
        compare(child(page, "warningMark").visible, data.warning)
        if (data.button === "")
            return
        compare(child(page, "updateButton").text, data.button)
        mouseClick(child(page, "updateButton"))
        compare(Controller.callsNamed("installEachAppsForceUpdate").length, 1)
        compare(child(page, "pageContent").visible, false)
        compare(child(page, "waitingIndicator").visible, true)
    }

    function test_noNeedClosesTheApplicationsPage() {
        const window = openWindow({})
        Controller.applicationModule.eachAppsForceUpdateStatus = ApplicationInfoEnum.NeedForceUpdate
        tryCompare(window.confirmPopup, "opened", true)
        Controller.applicationModule.eachAppsForceUpdateStatus = ApplicationInfoEnum.NoNeedForceUpdate
        tryCompare(window.confirmPopup, "opened", false)
        compare(String(window.confirmPopup.contentLoader.source), "")
    }

    function test_singleApplicationDialog() {
        const window = openWindow({})
        window.openConfirmPage("ForceUpdatePage", "")
        const page = window.confirmPopup.contentLoader.item
        compare([page.width, page.height], [392, 398])
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"confirmed\" }", this)
        spy.target = page
        compare(child(page, "confirmButton").text, "Update")
        compare(child(page, "confirmButton").width, 360)
        mouseClick(child(page, "confirmButton"))
        tryCompare(window.confirmPopup, "opened", false)
        compare(spy.count, 1)
    }

    function test_withoutSelfUpdateModule_data() {
        return [ { tag: "applications page" }, { tag: "settings" } ]
    }

    function test_withoutSelfUpdateModule(data) {
        const window = openWindow({})
        const module = Controller.softwareUpdateModule
        Controller.softwareUpdateModule = null
        try {
            if (data.tag === "settings") {
                window.leftPanel.openSettings()
                compare(shownPageId(window), "Settings")
            } else {
                Controller.applicationModule.eachAppsForceUpdateStatus = ApplicationInfoEnum.NeedForceUpdate
                tryCompare(window.confirmPopup, "opened", true)
                compare(String(window.confirmPopup.contentLoader.source), ResourcesPath.forceUpdateEachAppsOrbisPage)
            }
        } finally {
            Controller.softwareUpdateModule = module
        }
    }
}
