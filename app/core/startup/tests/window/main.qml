// A small stand-in for Orbiscope's window: it shows the monitor list and the catalogue's
// state and reports on standard output when both are filled on a drawn frame.
//   --quit-when-ready     ends the program once that frame is drawn
//   --quit-when-raised    hides the window once ready, and ends the program once another
//                         start has shown it again
//   --app=NAME            the application whose version the report carries
import QtQuick
import QtQuick.Window
import Controller

Window {
    id: root
    width: 640
    height: 480
    visible: true
    title: "Orbiscope"

    readonly property var args: Qt.application.arguments
    readonly property bool quitWhenReady: args.indexOf("--quit-when-ready") >= 0
    readonly property bool quitWhenRaised: args.indexOf("--quit-when-raised") >= 0
    readonly property string appName: {
        for (let i = 0; i < args.length; ++i) {
            if (args[i].startsWith("--app="))
                return args[i].substring(6)
        }
        return ""
    }
    readonly property int postCount: Controller.remoteDataModule.explorePosts.length
    readonly property bool loading: Controller.systemStatusModule.showLoadingMask
    readonly property bool filled: monitors.count > 0 && applications.count > 0 && postCount > 0 && !loading
    property bool reported: false
    property bool waitingToBeRaised: false

    Column {
        Text {
            text: "monitors " + monitors.count + " applications " + applications.count + " posts "
                  + root.postCount + (root.loading ? " loading" : "")
        }
        ListView {
            id: applications
            width: 600
            height: 200
            model: Controller.applicationModule.applicationListModel
            delegate: Item { width: 10; height: 10 }
        }
        ListView {
            id: monitors
            width: 600
            height: 200
            model: Controller.monitorModule.monitorListModel
            delegate: Text {
                required property string modelName
                required property string serialNumber
                text: modelName + " " + serialNumber
            }
        }
    }

    onFrameSwapped: {
        if (reported || !filled)
            return
        reported = true
        const names = []
        for (let i = 0; i < monitors.count; ++i)
            names.push(monitors.itemAtIndex(i).modelName)
        console.log("window ready monitors=" + names.join(",") + " applications=" + applications.count
                    + " posts=" + postCount
                    + " disconnected=" + Controller.systemStatusModule.showNetworkDisconnect
                    + " version=" + Controller.applicationDetailModule.getVersion(appName))
        if (quitWhenReady)
            Qt.quit()
        if (quitWhenRaised)
            Qt.callLater(hideUntilRaised)
    }

    function hideUntilRaised() {
        hide()
        waitingToBeRaised = true
        console.log("window hidden")
    }

    onVisibleChanged: {
        if (visible && waitingToBeRaised) {
            console.log("window raised")
            Qt.quit()
        }
    }
}
