// A main window that cannot be created.
import QtQuick
import QtQuick.Window

Window {
    visible: true
    width: 100
