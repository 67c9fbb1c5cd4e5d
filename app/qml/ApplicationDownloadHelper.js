.pragma library

// The card's and the detail's actions share these. A target is a card or the detail: it
// carries `appIndex`, `appName` and `openConfirmPage(pageName)`, which loads a dialog into the
// shared confirm popup with the target as its `currentTarget` and returns the dialog.

var DownloadResult = { Success: 0, AlreadyInUse: -2 }

var ForceUpdateStatus = {
    NoNeedUpdate: 0,
    NeedUpdateBecauseOfNewMonitor: 1,
    NeedUpdateBecauseOfOldVersion: 2,
    NeedUpdateBecauseOfRemote: 3
}

function doNothing() { }

// Loads a dialog into the shared confirm popup on behalf of a card or the detail.
function openConfirmFor(target, confirmPage, pageUrl) {
    if (!confirmPage)
        return null
    confirmPage.contentLoader.source = ""
    confirmPage.contentLoader.source = pageUrl
    const page = confirmPage.contentLoader.item
    if (!page)
        return null
    page.currentTarget = target
    page.iconSource = target.iconSource
    confirmPage.open()
    return page
}

function handleDownloadApplicationByIndex(controller, index, card, runningHandler, openConfirm) {
    const result = controller.applicationModule.downloadApplicationByIndex(index)
    if (result !== DownloadResult.AlreadyInUse)
        return result
    const page = openConfirm("ConfirmOKPage")
    if (page) {
        page.title = card.appName + "\n" + qsTr(" Update Required")
        page.description = qsTr("The application is currently in use. Please close it to proceed with the update.")
        page.confirmed.connect(runningHandler)
    }
    return result
}

// A confirmation acts only while the dialog on screen still belongs to the target.
function whileTargeted(page, target, action) {
    page.confirmed.connect(function() {
        if (page.currentTarget === target)
            action()
    })
}

function download(controller, target) {
    return handleDownloadApplicationByIndex(controller, target.appIndex, target, doNothing,
                                            target.openConfirmPage)
}

// Opens a question on behalf of the target; `action` runs on confirmation.
function ask(target, pageName, title, description, buttonText, action) {
    const page = target.openConfirmPage(pageName)
    if (!page)
        return null
    page.title = title
    page.description = description
    if (buttonText !== "")
        page.buttonText = buttonText
    whileTargeted(page, target, action)
    return page
}

function install(controller, target) {
    const module = controller.applicationModule
    if (module.getIsApplicationSupportMonitorConnected(target.appIndex)) {
        module.downloadApplicationByIndex(target.appIndex)
        return
    }
    ask(target, "ConfirmPage", target.appName,
        qsTranslate("ApplicationListItem", "You don’t have the monitor, do you want to install?"), "",
        function() { module.downloadApplicationByIndex(target.appIndex) })
}

function forceUpdateText(status) {
    switch (status) {
    case ForceUpdateStatus.NeedUpdateBecauseOfRemote:
        return qsTranslate("ApplicationListItem", "Thank you for using Orbiscope. To ensure comprehensive support, please follow the prompts to update the relevant apps.")
    case ForceUpdateStatus.NeedUpdateBecauseOfNewMonitor:
        return qsTranslate("ApplicationListItem", "You have connected a new monitor. Please update the app to receive complete service and support.")
    case ForceUpdateStatus.NeedUpdateBecauseOfOldVersion:
        return qsTranslate("ApplicationListItem", "Thank you for using Lumora Orbiscope  for the first time. To ensure comprehensive support, please follow the prompts to update the relevant apps.")
    }
    return ""
}

function open(controller, target) {
    const module = controller.applicationModule
    const text = forceUpdateText(module.getApplicationForceUpdateStatus(target.appIndex))
    if (text === "") {
        module.openApplicationByIndex(target.appIndex)
        return
    }
    ask(target, "ForceUpdatePage", target.appName, text, "", function() { download(controller, target) })
}

function remove(controller, target) {
    ask(target, "ConfirmPage", target.appName,
        qsTranslate("ApplicationListItem", "Are you sure you want to remove this App"),
        qsTranslate("ApplicationListItem", "Yes"),
        function() { controller.applicationModule.uninstallApplicationByIndex(target.appIndex) })
}

function update(controller, target) {
    ask(target, "ConfirmPage", qsTranslate("ApplicationListItem", "New version is available"),
        qsTranslate("ApplicationListItem", "There is a newer version of the \"%1\" available.Would you like to download and install the update?").arg(target.appName),
        qsTranslate("ApplicationListItem", "Update"),
        function() { download(controller, target) })
}

function isVideoAddress(address) {
    return /\.(mp4|avi|mov|mkv)$/i.test(String(address))
}

// Opens an address in the system's browser only when it is a web address.
function openWebLink(link) {
    const text = String(link === undefined || link === null ? "" : link).trim()
    if (!/^https?:\/\/[^\s\/]+/i.test(text)) {
        console.warn("Refusing to open a link that is not http or https:", text)
        return false
    }
    return Qt.openUrlExternally(text)
}
