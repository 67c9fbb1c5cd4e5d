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
    property alias accountPopup: accountPopup
    property alias lmaWaitingPopup: lmaWaitingPopup
    property alias lmaErrorPopup: lmaErrorPopup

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
        accountPopup.close()
    }

    // The account popup: the logged-in or logged-out card, right-aligned under the avatar.
    function toggleAccountPopup() {
        if (accountPopup.visible) {
            accountPopup.close()
            return
        }
        const button = topArea.avatarButton
        const corner = button.mapToItem(accountPopup.parent, button.width, button.height)
        accountPopup.x = corner.x - accountPopup.width
        accountPopup.y = corner.y + 3
        accountPopup.open()
    }

    function loadLoggedInCard(name, email, avatarUrl) {
        accountLoader.setSource(ResourcesPath.lmaLoggedInUserCard,
            { userName: name, userEmail: email, avatarUrl: avatarUrl, isLoggingOut: false })
    }

    function loadLoggedOutCard() {
        accountLoader.setSource(ResourcesPath.lmaLoggedOutUserCard, {})
    }

    function handleSettingsClicked() {
        accountPopup.close()
        leftPanel.openSettings()
    }

    // The signed-in state follows a checked payload only.
    function handleLoginClicked(user) {
        const name = user && user.name ? String(user.name) : ""
        const email = user && user.email ? String(user.email) : ""
        if (name === "" && email === "") {
            console.warn("[LmA] handleLoginClicked >> login payload is empty")
            return
        }
        const avatarUrl = user.avatarUrl ? String(user.avatarUrl) : ""
        topArea.userAuthenticated = true
        topArea.userAvatarUrl = avatarUrl
        accountLoader.source = ""
        Qt.callLater(function() {
            mainWindow.loadLoggedInCard(name, email, avatarUrl)
            accountPopup.close()
        })
    }

    function handleLogoutClicked() {
        topArea.userAuthenticated = false
        topArea.userAvatarUrl = ""
        accountLoader.source = ""
        Qt.callLater(function() {
            mainWindow.loadLoggedOutCard()
            accountPopup.open()
        })
    }

    function handleLoginFlowActive(active) {
        if (active) {
            if (accountPopup.visible)
                accountPopup.maskOpen = true
            Qt.callLater(function() { lmaWaitingPopup.open() })
        } else {
            accountPopup.maskOpen = false
            lmaWaitingPopup.close()
        }
    }

    function handleLoginCancelled() {
        lmaWaitingPopup.close()
        oauth.cancelAuth()
    }

    property string lmaErrorMessage: ""
    property var lmaErrorCode: 0

    function lmaErrorDescription(message, code) {
        if (code === 0)
            return message
        if (code === 302)
            return qsTr("Login timed out or duplicated.\nPlease close extra tabs and try again. (Error Code: ") + "302" + ")"
        const number = (typeof code === "number" && !isNaN(code)) ? String(code) : "Unknown"
        return qsTr("Something went wrong. Please try clicking\r\n\"Log in\" again. (Error Code: ") + number + ")"
    }

    function handleLoginError(message, code) {
        lmaErrorMessage = message
        lmaErrorCode = code
        if (accountPopup.visible)
            accountPopup.maskOpen = true
        lmaErrorPopup.open()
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

    // A program built without the self-update module has no update of its own on screen.
    function selfUpdateOwnsScreen() {
        const module = Controller.softwareUpdateModule
        if (!module)
            return false
        const status = module.status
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

            MouseArea {
                objectName: "accountPressCatcher"
                anchors.fill: parent
                z: 1000
                enabled: accountPopup.visible
                onPressed: function(mouse) {
                    const button = topArea.avatarButton
                    const local = mapToItem(button, mouse.x, mouse.y)
                    if (!button.contains(local))
                        accountPopup.close()
                    mouse.accepted = false
                }
            }

            Popup {
                id: accountPopup
                objectName: "accountPopup"
                property bool maskOpen: false
                property alias loader: accountLoader
                width: 320
                height: topArea.userAuthenticated ? 170 : 122
                padding: 0
                modal: false
                // A press outside closes it through the catcher below, which leaves the avatar
                // button its own toggle.
                closePolicy: Popup.CloseOnEscape
                onClosed: maskOpen = false
                background: Item {}
                contentItem: Item {
                    Loader {
                        id: accountLoader
                        objectName: "accountLoader"
                        source: ResourcesPath.lmaLoggedOutUserCard
                        onLoaded: {
                            const card = item
                            card.userLoginClicked.disconnect(mainWindow.handleLoginClicked)
                            card.userLoginClicked.connect(mainWindow.handleLoginClicked)
                            card.userLogoutClicked.disconnect(mainWindow.handleLogoutClicked)
                            card.userLogoutClicked.connect(mainWindow.handleLogoutClicked)
                            card.settingsClicked.disconnect(mainWindow.handleSettingsClicked)
                            card.settingsClicked.connect(mainWindow.handleSettingsClicked)
                            card.loginFlowActive = Qt.binding(function() { return oauth.oauthFlowActive })
                        }
                    }
                    Connections {
                        target: accountLoader.item
                        ignoreUnknownSignals: true
                        function onLoginFlowActiveChanged() {
                            mainWindow.handleLoginFlowActive(accountLoader.item.loginFlowActive)
                        }
                    }
                    // While a sign-in runs or its error shows, the cards take no input.
                    Rectangle {
                        objectName: "accountMask"
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 8
                        color: "#80000000"
                        visible: accountPopup.maskOpen
                        MouseArea {
                            anchors.fill: parent
                            hoverEnabled: true
                            acceptedButtons: Qt.AllButtons
                            onWheel: function(wheel) { wheel.accepted = true }
                        }
                    }
                }
            }

            PopupPage {
                id: lmaWaitingPopup
                objectName: "lmaWaitingPopup"
                // "Cancel" is connected on every load, so it survives a language change.
                Connections {
                    target: lmaWaitingPopup.contentLoader
                    function onLoaded() {
                        lmaWaitingPopup.contentLoader.item.cancelClicked.connect(mainWindow.handleLoginCancelled)
                    }
                }
                Component.onCompleted: contentLoader.source = ResourcesPath.lmaLoggingWaitingDiagPopup
            }

            PopupPage {
                id: lmaErrorPopup
                objectName: "lmaErrorPopup"
                onClosed: accountPopup.maskOpen = false
                Connections {
                    target: lmaErrorPopup.contentLoader
                    function onLoaded() {
                        lmaErrorPopup.contentLoader.item.description = Qt.binding(function() {
                            return mainWindow.lmaErrorDescription(mainWindow.lmaErrorMessage, mainWindow.lmaErrorCode)
                        })
                    }
                }
                Component.onCompleted: contentLoader.source = ResourcesPath.lmaErrorDiagPopup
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
        target: topArea
        function onAvatarClicked() { mainWindow.toggleAccountPopup() }
    }

    Connections {
        target: typeof oauth !== "undefined" ? oauth : null
        ignoreUnknownSignals: true
        function onBootstrapUserInfoReady(name, email, picture) {
            const signedIn = name !== "" && email !== ""
            topArea.userAuthenticated = signedIn
            topArea.userAvatarUrl = picture
            lmaWaitingPopup.close()
            Qt.callLater(function() {
                if (signedIn) {
                    mainWindow.loadLoggedInCard(name, email, picture)
                } else {
                    topArea.userAuthenticated = false
                    mainWindow.loadLoggedOutCard()
                }
            })
        }
        function onErrorOccured(message, code) { mainWindow.handleLoginError(message, code) }
        function onTokensReady() { lmaWaitingPopup.close() }
        function onUserInfoReady() { lmaWaitingPopup.close() }
        function onAuthCancelled() { lmaWaitingPopup.close() }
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
