// An empty window that reports its first drawn frame and ends the program.
import QtQuick
import QtQuick.Window

Window {
    width: 640
    height: 480
    visible: true
    property bool reported: false
    onFrameSwapped: {
        if (reported)
            return
        reported = true
        console.log("window ready")
        Qt.quit()
    }
}
