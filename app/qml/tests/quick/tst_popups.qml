import QtQuick
import QtTest
import Controller
import "qrc:/Resources"

WindowTestCase {
    name: "Popups"

    SignalSpy { id: confirmedSpy; signalName: "confirmed" }

    function openDialog(window, pageName) {
        window.openConfirmPage(pageName, "")
        const page = window.confirmPopup.contentLoader.item
        verify(page !== null)
        confirmedSpy.clear()
        confirmedSpy.target = page
        tryCompare(window.confirmPopup, "opened", true)
        return page
    }

    function test_dialogButtons_data() {
        return [
            { tag: "confirm yes", page: "ConfirmPage", button: "confirmButton", confirmed: 1, text: "Yes", height: 341 },
            { tag: "confirm later", page: "ConfirmPage", button: "laterButton", confirmed: 0, text: "Later", height: 341 },
            { tag: "confirm close", page: "ConfirmPage", button: "closeButton", confirmed: 0, text: "", height: 341 },
            { tag: "ok", page: "ConfirmOKPage", button: "confirmButton", confirmed: 1, text: "OK", height: -1 },
            { tag: "ok close", page: "ConfirmOKPage", button: "closeButton", confirmed: 0, text: "", height: -1 },
            { tag: "lost connection", page: "ConnectionLostPage", button: "confirmButton", confirmed: 1, text: "Try Again", height: 341 }
        ]
    }

    function test_dialogButtons(data) {
        const window = openWindow({})
        const page = openDialog(window, data.page)
        compare(page.width, 392)
        if (data.height > 0)
            compare(page.height, data.height)
        else
            compare(page.height, page.textItem.y + page.textItem.height + 44 + 32)
        compare(page.iconSource, ResourcesPath.appIconImage)
        const button = child(page, data.button)
        if (data.text !== "")
            compare(button.text, data.text)
        mouseClick(button)
        tryCompare(window.confirmPopup, "opened", false)
        compare(confirmedSpy.count, data.confirmed)
    }

    function test_dismissWithoutConfirming_data() {
        return [
            { tag: "escape", page: "ConfirmPage", how: "escape" },
            { tag: "escape ok page", page: "ConfirmOKPage", how: "escape" }
        ]
    }

    function test_dismissWithoutConfirming(data) {
        const window = openWindow({})
        openDialog(window, data.page)
        keyClick(Qt.Key_Escape)
        tryCompare(window.confirmPopup, "opened", false)
        compare(confirmedSpy.count, 0)
    }

    function test_defaultsAndIcon() {
        const window = openWindow({})
        window.openConfirmPage("ConfirmPage", ResourcesPath.alertImage)
        const page = window.confirmPopup.contentLoader.item
        compare(page.title, "ZB Controller")
        compare(page.buttonText, "Yes")
        compare(page.iconSource, ResourcesPath.alertImage)
    }

    function test_languageChangeRebuildsDialog() {
        const window = openWindow({})
        const page = openDialog(window, "ConfirmPage")
        page.title = "Tessera"
        page.description = "Opener's text"
        page.buttonText = "Update"
        languageManager.changeLanguage("zh_TW")
        const rebuilt = window.confirmPopup.contentLoader.item
        verify(rebuilt !== page)
        compare(rebuilt.title, "ZB Controller")
        compare(rebuilt.description, "您確定要移除此應用程式嗎")
        compare(rebuilt.buttonText, "是")
        compare(window.confirmPopup.opened, true)
        mouseClick(child(rebuilt, "confirmButton"))
        tryCompare(window.confirmPopup, "opened", false)
        // The opener's connection belonged to the replaced item.
        compare(confirmedSpy.count, 0)
    }

    function test_connectionLost_data() {
        return [
            { tag: "english", switchLanguage: false },
            { tag: "after a language change", switchLanguage: true }
        ]
    }

    function test_connectionLost(data) {
        const window = openWindow({})
        if (data.switchLanguage) {
            languageManager.changeLanguage("zh_TW")
            languageManager.changeLanguage("en_US")
        }
        Controller.applicationModule.applicationDownloadFailed()
        tryCompare(window.connectionLostPopup, "opened", true)
        const page = window.connectionLostPopup.contentLoader.item
        compare(child(page, "titleText").text, "Lost Connection")
        mouseClick(child(page, "confirmButton"))
        tryCompare(window.connectionLostPopup, "opened", false)
        compare(Controller.callsNamed("restartDownloadApplications").length, 1)
    }

    function test_loadingMaskIgnoresEscapeAndClicks() {
        const window = openWindow({})
        Controller.systemStatusModule.showLoadingMask = true
        tryCompare(window.loadingPage, "opened", true)
        keyClick(Qt.Key_Escape)
        mouseClick(window.contentItem, 2, 2)
        mouseClick(window.pageListView, 10, 10)
        wait(0)
        compare(window.loadingPage.opened, true)
        Controller.systemStatusModule.showLoadingMask = false
        tryCompare(window.loadingPage, "visible", false)
    }

    function test_requiredUpdatePagesCannotBeDismissed_data() {
        return [
            { tag: "program update", page: "ForceUpdateOrbisPage" },
            { tag: "applications update", page: "ForceUpdateEachAppsOrbisPage" }
        ]
    }

    function test_requiredUpdatePagesCannotBeDismissed(data) {
        const window = openWindow({})
        if (data.page === "ForceUpdateOrbisPage")
            Controller.softwareUpdateModule.status = SoftwareUpdateEnum.ForceUpdate
        else
            Controller.applicationModule.eachAppsForceUpdateStatus = ApplicationInfoEnum.NeedForceUpdate
        tryCompare(window.confirmPopup, "opened", true)
        compare(String(window.confirmPopup.contentLoader.source), ResourcesPath.resources + data.page + ".qml")
        keyClick(Qt.Key_Escape)
        mouseClick(window.contentItem, 2, 2)
        wait(0)
        compare(window.confirmPopup.opened, true)
        // A language change keeps it blocking.
        languageManager.changeLanguage("zh_TW")
        keyClick(Qt.Key_Escape)
        wait(0)
        compare(window.confirmPopup.opened, true)
    }

    function test_applicationsUpdateDoesNotReplaceProgramUpdate_data() {
        return [
            { tag: "force update", status: SoftwareUpdateEnum.ForceUpdate },
            { tag: "downloading", status: SoftwareUpdateEnum.Downloading },
            { tag: "installing", status: SoftwareUpdateEnum.Installing }
        ]
    }

    function test_applicationsUpdateDoesNotReplaceProgramUpdate(data) {
        const window = openWindow({})
        Controller.softwareUpdateModule.status = SoftwareUpdateEnum.ForceUpdate
        Controller.softwareUpdateModule.status = data.status
        Controller.applicationModule.eachAppsForceUpdateStatus = ApplicationInfoEnum.NeedForceUpdate
        compare(String(window.confirmPopup.contentLoader.source), ResourcesPath.forceUpdateOrbisPage)
        compare(window.confirmPopup.opened, true)
    }

    function test_runningApplicationsNotice_data() {
        return [
            { tag: "ok", button: "confirmButton" },
            { tag: "close", button: "closeButton" }
        ]
    }

    function test_runningApplicationsNotice(data) {
        const window = openWindow({})
        Controller.applicationModule.eachAppsForceUpdateStatus = ApplicationInfoEnum.Downloading
        Controller.applicationModule.applicationsRunning(window.triggerByForceUpdate, ["Huetrace", "Tessera"])
        tryCompare(window.confirmPopup, "opened", true)
        const page = window.confirmPopup.contentLoader.item
        compare(page.title, "Update Required")
        compare(page.description, "The following app(s) need to be updated to work properly: \nHuetrace,Tessera.\n"
                                  + "Please close the app(s) to continue the update.")
        compare(page.iconSource, ResourcesPath.alertImage)
        Controller.calls = []
        mouseClick(child(page, data.button))
        // Close and confirmed both come from the OK button; the update resumes once.
        compare(Controller.callsNamed("setEachAppsForceUpdateStatus").length, 1)
        compare(Controller.applicationModule.eachAppsForceUpdateStatus, ApplicationInfoEnum.NeedForceUpdate)
        tryCompare(window.confirmPopup, "opened", true)
        compare(String(window.confirmPopup.contentLoader.source), ResourcesPath.forceUpdateEachAppsOrbisPage)
    }

    function test_runningApplicationsNoticeOnlyWhileDownloading() {
        const window = openWindow({})
        Controller.applicationModule.applicationsRunning(window.triggerByForceUpdate, ["Huetrace"])
        wait(0)
        compare(window.confirmPopup.opened, false)
        Controller.applicationModule.applicationsRunning(window.triggerByInstallAll, ["Huetrace"])
        tryCompare(window.confirmPopup, "opened", true)
        mouseClick(child(window.confirmPopup.contentLoader.item, "confirmButton"))
        tryCompare(window.confirmPopup, "opened", false)
        compare(Controller.callsNamed("setEachAppsForceUpdateStatus").length, 0)
    }
}
