import QtQuick
import QtTest
import Controller

// A test case that opens the program's main window against the fake controller.
TestCase {
    id: testCase

    when: windowShown

    // Opens the window on a desktop of the given size; the tutorial stays closed unless asked.
    function openWindow(options) {
        const opts = options || {}
        Controller.reset()
        Controller.configModule.setValue(ConfigDataEnum.SkipTutorialPage, opts.showTutorial !== true)
        if (opts.minimumSize)
            Controller.monitorModule.minimumScreenAvailableSize = opts.minimumSize
        if (opts.monitors) {
            for (let i = 0; i < opts.monitors.length; ++i)
                Controller.monitorModule.monitorListModel.append(monitor(opts.monitors[i], i))
        }
        if (opts.apps)
            addApps(opts.apps)
        if (languageManager.currentLanguageCode !== (opts.language || "en_US"))
            languageManager.changeLanguage(opts.language || "en_US")
        Controller.calls = []
        openedUrls.clear()
        oauth.reset()
        const component = Qt.createComponent("qrc:/Resources/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        const window = createTemporaryObject(component, null,
            { availableDesktopSize: opts.desktop || Qt.size(1920, 1080) })
        verify(window !== null)
        waitForRendering(window.contentItem)
        return window
    }

    // One catalogue row with every role the cards read; `fields` overrides the defaults.
    function app(name, fields) {
        const row = { displayName: name, latestVersion: "1.2.0", iconPath: "", itemStatus: 0, status: 0,
                      type: 3, isSupportAllMonitors: false, descriptions: ({}), description: "",
                      downloadProgress: 0, appSource: "Server", link: "", supportedMonitors: "ZD2790",
                      monitorConnected: true, forceUpdateStatus: 0 }
        for (const key in fields || {})
            row[key] = fields[key]
        return row
    }

    function addApps(rows) {
        for (let i = 0; i < rows.length; ++i)
            Controller.applicationModule.applicationListModel.append(rows[i])
    }

    function monitor(name, index) {
        return { modelName: name, resolutionX: 2560, resolutionY: 1440, verticalFrequency: "60",
                 serialNumber: "SN" + name + index, firmwareVersion: "1.0" + index,
                 positionX: index * 2560 - 2560, positionY: 0 }
    }

    function scanEnded() {
        Controller.monitorModule.monitorSyncEnded()
    }

    function shownPageId(window) {
        return window.pageListView.currentItem.pageId
    }

    function child(parentItem, name) {
        const found = findChild(parentItem, name)
        verify(found !== null, "no child named " + name)
        return found
    }

    function cleanup() {
        if (languageManager.currentLanguageCode !== "en_US")
            languageManager.changeLanguage("en_US")
    }
}
