import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Controller

// The program's one window: its own frame and title bar, the left panel, the pages and the
// popups shared by every page.
Window {
    id: mainWindow

    // Who asked when the application module reports running applications.
    readonly property int triggerByForceUpdate: 0
    readonly property int triggerByInstallAll: 1
    readonly property int defaultWidth: 1920
    readonly property int defaultHeight: 1080
    readonly property int defaultMinimumWidth: 1366
    readonly property int defaultMinimumHeight: 768
    readonly property int resizeMargin: 5
    readonly property bool maximized: visibility === Window.Maximized
    readonly property bool panelMinimized: width <= 1000
    // The desktop's available size; the start sizes the window to fit it.
    property size availableDesktopSize: Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
    property int restoredVisibility: Window.Windowed
    property int lastVisibility: Window.Windowed
    property alias pageListView: pageListView
    property alias leftPanel: leftPanel
    property alias topArea: topArea
    property alias confirmPopup: confirmPopup
    property alias tutorialPage: tutorialPage
    property alias loadingPage: loadingPage
    property alias connectionLostPopup: connectionLostPopup

    flags: Qt.FramelessWindowHint | Qt.Window | Qt.WindowFullscreenButtonHint | Qt.WindowMinimizeButtonHint
    color: "transparent"
    visible: true
    title: "Orbiscope"
    width: defaultWidth
    height: defaultHeight
    minimumWidth: defaultMinimumWidth
    minimumHeight: defaultMinimumHeight

    function openConfirmPage(pageName, iconPath) {
        confirmPopup.contentLoader.source = ""
        confirmPopup.contentLoader.source = ResourcesPath.resources + pageName + ".qml"
        const page = confirmPopup.contentLoader.item
        if (page)
            page.iconSource = iconPath ? iconPath : ResourcesPath.appIconImage
        confirmPopup.open()
    }

    function closeLmAPopups() {
        // The account popup comes with the sign-in interface.
    }

    function handleApplicationDownloadFailed() {
        connectionLostPopup.open()
    }

    function handleDownloadRetry() {
        Controller.applicationModule.restartDownloadApplications()
    }

    function checkScreenAvaliableSize() {
        const size = Controller.monitorModule.getMinimumScreenAvailableSize()
        if (!size || size.width <= 0 || size.height <= 0)
            return
        const w = Math.min(defaultMinimumWidth, size.width)
        const h = Math.min(defaultMinimumHeight, size.height)
        if (minimumWidth !== w)
            minimumWidth = w
        if (minimumHeight !== h)
            minimumHeight = h
        if (width < minimumWidth)
            width = minimumWidth
        if (height < minimumHeight)
            height = minimumHeight
    }

    function showForceUpdateOrbisPage() {
        confirmPopup.contentLoader.source = ""
        confirmPopup.contentLoader.source = ResourcesPath.forceUpdateOrbisPage
        confirmPopup.open()
    }

    function selfUpdateOwnsScreen() {
        const status = Controller.softwareUpdateModule.status
        return status === SoftwareUpdateEnum.ForceUpdate || status === SoftwareUpdateEnum.Downloading
            || status === SoftwareUpdateEnum.Installing
    }

    function showEachAppsForceUpdatePage() {
        if (selfUpdateOwnsScreen())
            return
        confirmPopup.contentLoader.source = ""
        if (Controller.applicationModule.eachAppsForceUpdateStatus === ApplicationInfoEnum.NoNeedForceUpdate) {
            confirmPopup.close()
            return
        }
        confirmPopup.contentLoader.source = ResourcesPath.forceUpdateEachAppsOrbisPage
        confirmPopup.open()
    }

    // The notice about running applications. Its button emits close and then confirmed; the
    // handler runs once per notice whichever of the two comes first.
    function handleApplicationsRunning(triggerBy, appNames) {
        if (triggerBy === triggerByForceUpdate
                && Controller.applicationModule.eachAppsForceUpdateStatus !== ApplicationInfoEnum.Downloading)
            return
        openConfirmPage("ConfirmOKPage", ResourcesPath.alertImage)
        const page = confirmPopup.contentLoader.item
        if (!page)
            return
        page.title = qsTr("Update Required")
        page.description = qsTr("The following app(s) need to be updated to work properly: ") + "\n"
                + appNames.join(",") + ".\n" + qsTr("Please close the app(s) to continue the update.")
        page.buttonText = qsTr("OK")
        if (triggerBy !== triggerByForceUpdate)
            return
        let handled = false
        const resume = function() {
            if (handled)
                return
            handled = true
            Controller.applicationModule.setEachAppsForceUpdateStatus(ApplicationInfoEnum.NeedForceUpdate)
            showEachAppsForceUpdatePage()
        }
        page.confirmed.connect(resume)
        page.close.connect(resume)
    }

    // Back from minimised, the window returns to the state it had before.
    onVisibilityChanged: function(now) {
        if (now === Window.Windowed && lastVisibility === Window.Minimized
                && restoredVisibility === Window.Maximized) {
            lastVisibility = now
            Qt.callLater(mainWindow.showMaximized)
            return
        }
        if (now === Window.Maximized || now === Window.Windowed)
            restoredVisibility = now
        lastVisibility = now
        closeLmAPopups()
    }
    onWidthChanged: closeLmAPopups()
    onHeightChanged: closeLmAPopups()
    onScreenChanged: closeLmAPopups()

    Component.onCompleted: {
        width = Math.min(availableDesktopSize.width > 0 ? availableDesktopSize.width : defaultWidth, defaultWidth)
        height = Math.min(availableDesktopSize.height > 0 ? availableDesktopSize.height : defaultHeight, defaultHeight)
        if (pageProperty.pageModel.count === 0)
            pageProperty.build()
        pageListView.setPage(pageProperty.startPageId)
        checkScreenAvaliableSize()
        console.log("[LmA] App started, checking auto-login status...")
        if (typeof oauth !== "undefined" && oauth)
            oauth.bootstrapAutoLogin()
        if (!Controller.configModule.getValue(ConfigDataEnum.SkipTutorialPage))
            tutorialPage.open()
    }

    PagePropertyItem {
        id: pageProperty
    }

    DropShadow {
        anchors.fill: frame
        source: frame
        horizontalOffset: 4
        verticalOffset: 4
        radius: 8
        samples: 17
        color: "#15000000"
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.margins: mainWindow.maximized ? 0 : mainWindow.resizeMargin
        radius: 8
        color: "#e9e9e9"

        Rectangle {
            id: content
            objectName: "content"
            anchors.fill: parent
            radius: 8
            color: "#FFFFFF"
            layer.enabled: true
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: content.width
                    height: content.height
                    radius: 8
                }
            }

            LeftPanel {
                id: leftPanel
                objectName: "leftPanel"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: mainWindow.panelMinimized ? 82 : 299
                minimized: mainWindow.panelMinimized
                pageProperty: pageProperty
                pageListView: pageListView
            }

            TopArea {
                id: topArea
                objectName: "topArea"
                anchors.left: leftPanel.right
                anchors.right: parent.right
                anchors.top: parent.top
                window: mainWindow
            }

            NetworkDisconnectHint {
                id: networkHint
                objectName: "networkHint"
                anchors.left: leftPanel.right
                anchors.right: parent.right
                anchors.top: topArea.bottom
            }

            PageListView {
                id: pageListView
                objectName: "pageListView"
                anchors.left: leftPanel.right
                anchors.right: parent.right
                anchors.top: networkHint.visible ? networkHint.bottom : topArea.bottom
                anchors.bottom: parent.bottom
                pageModel: pageProperty.pageModel
                confirmPage: confirmPopup
                tutorialPage: tutorialPage
                supportDevices: supportDevices
                applicationPlayer: applicationPlayer
            }

            PopupPage {
                id: confirmPopup
                objectName: "confirmPopup"
            }

            PopupPage {
                id: connectionLostPopup
                objectName: "connectionLostPopup"
                // "Try Again" is connected on every load, so it survives a language change.
                Connections {
                    target: connectionLostPopup.contentLoader
                    function onLoaded() {
                        connectionLostPopup.contentLoader.item.confirmed.connect(mainWindow.handleDownloadRetry)
                    }
                }
                Component.onCompleted: contentLoader.source = ResourcesPath.connectionLostPage
            }

            TutorialPage {
                id: tutorialPage
                objectName: "tutorialPage"
            }

            SupportDevices {
                id: supportDevices
            }

            ApplicationPlayer {
                id: applicationPlayer
            }

            LoadingPage {
                id: loadingPage
                objectName: "loadingPage"
            }
        }
    }

    Connections {
        target: Controller
        function onNetworkReconnected() {
            const page = pageListView.currentItem.item
            if (page && typeof page.resetApplicationList === "function")
                page.resetApplicationList()
        }
    }

    Connections {
        target: Controller.systemStatusModule
        function onShowLodaingMaskChanged() {
            if (Controller.systemStatusModule.showLoadingMask)
                loadingPage.open()
            else
                loadingPage.close()
        }
    }

    Connections {
        target: Controller.softwareUpdateModule
        function onStatusChanged() {
            if (Controller.softwareUpdateModule.status === SoftwareUpdateEnum.ForceUpdate)
                mainWindow.showForceUpdateOrbisPage()
        }
    }

    Connections {
        target: Controller.monitorModule
        function onDisplayChanged() { mainWindow.checkScreenAvaliableSize() }
    }

    Connections {
        target: Controller.applicationModule
        function onApplicationDownloadFailed() { mainWindow.handleApplicationDownloadFailed() }
        function onEachAppsForceUpdateStatusChanged() { mainWindow.showEachAppsForceUpdatePage() }
        function onApplicationsRunning(triggerBy, appNames) {
            mainWindow.handleApplicationsRunning(triggerBy, appNames)
        }
    }

    // Resize from the frame's edges; a maximised window keeps the arrow.
    Repeater {
        model: [
            { edges: Qt.LeftEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.RightEdge, cursor: Qt.SizeHorCursor },
            { edges: Qt.TopEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.BottomEdge, cursor: Qt.SizeVerCursor },
            { edges: Qt.LeftEdge | Qt.TopEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.BottomEdge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.RightEdge | Qt.TopEdge, cursor: Qt.SizeBDiagCursor },
            { edges: Qt.LeftEdge | Qt.BottomEdge, cursor: Qt.SizeBDiagCursor }
        ]
        delegate: MouseArea {
            required property var modelData
            readonly property int m: mainWindow.resizeMargin
            readonly property bool leftEdge: (modelData.edges & Qt.LeftEdge) !== 0
            readonly property bool rightEdge: (modelData.edges & Qt.RightEdge) !== 0
            readonly property bool topEdge: (modelData.edges & Qt.TopEdge) !== 0
            readonly property bool bottomEdge: (modelData.edges & Qt.BottomEdge) !== 0
            enabled: !mainWindow.maximized
            x: leftEdge ? 0 : (rightEdge ? mainWindow.width - m : m)
            y: topEdge ? 0 : (bottomEdge ? mainWindow.height - m : m)
            width: leftEdge || rightEdge ? m : mainWindow.width - 2 * m
            height: topEdge || bottomEdge ? m : mainWindow.height - 2 * m
            cursorShape: enabled ? modelData.cursor : Qt.ArrowCursor
            onPressed: mainWindow.startSystemResize(modelData.edges)
        }
    }
}
