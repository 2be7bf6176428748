#pragma once

// Command numbers of the main window. Menu items, tool buttons (whose window ids double as command
// numbers), accelerators and the commands other windows post all arrive as one of these.
namespace command {

constexpr unsigned long openButton = 104;
constexpr unsigned long saveButton = 105;
constexpr unsigned long printButton = 106;
constexpr unsigned long settingsButton = 107;
constexpr unsigned long search = 108;
constexpr unsigned long orientationButton = 109;
constexpr unsigned long ancestorButton = 110;
constexpr unsigned long descendantButton = 111;
constexpr unsigned long siblingsButton = 112;
constexpr unsigned long toolBarPosition = 115;

constexpr unsigned long newFile = 1020;
constexpr unsigned long open = 1022;
constexpr unsigned long fileMenuUnused = 1023;
constexpr unsigned long save = 1024;
constexpr unsigned long saveAs = 1026;
constexpr unsigned long exit = 1028;
constexpr unsigned long print = 1030;
constexpr unsigned long openDropped = 1031;
constexpr unsigned long openCurrent = 1032;
constexpr unsigned long ancestorLimit = 1042;
constexpr unsigned long descendantLimit = 1043;
constexpr unsigned long siblings = 1044;
constexpr unsigned long horizontal = 1054;
constexpr unsigned long vertical = 1055;
constexpr unsigned long personList = 1058;
constexpr unsigned long eventWindow = 1059;
constexpr unsigned long toolBarVisible = 1060;
constexpr unsigned long zoomIn = 1061;
constexpr unsigned long zoomOut = 1062;
constexpr unsigned long reapplyOrientation = 1072;
constexpr unsigned long personEditWindow = 1074;
constexpr unsigned long makeRoot = 1076;
constexpr unsigned long cutFromParents = 1179;
constexpr unsigned long deletePerson = 1180;
constexpr unsigned long addParents = 1390;
constexpr unsigned long addNewPartner = 1392;
constexpr unsigned long addRememberedPartner = 1393;
constexpr unsigned long remember = 1394;
constexpr unsigned long runScriptDialog = 1420;
constexpr unsigned long firstSettingsPage = 1450;
constexpr unsigned long lastSettingsPage = 1453;

// Menus and submenus the program fills, marks or disables.
constexpr unsigned long menuBar = 1000;
constexpr unsigned long fileMenu = 1002;
constexpr unsigned long viewMenu = 1004;
constexpr unsigned long settingsMenu = 1005;
constexpr unsigned long scriptsMenu = 1006;
constexpr unsigned long helpMenu = 1007;
constexpr unsigned long treeMenu = 1040;
constexpr unsigned long personMenu = 1070;
constexpr unsigned long removePartnershipMenu = 1078;
constexpr unsigned long removeChildrenMenu = 1129;
constexpr unsigned long childrenMenu = 1181;
constexpr unsigned long partnerMenu = 1391;
constexpr unsigned long acceleratorTable = 100;

// Numbered ranges of the person pop-up menu and the Scripts menu: base + i for i in first..last.
struct CommandRange {
    unsigned long base;
    int first;
    int last;
    constexpr bool contains(unsigned long id) const
    {
        return id >= base + unsigned(first) && id <= base + unsigned(last);
    }
    constexpr bool holdsIndex(int index) const { return index >= first && index <= last; }
    constexpr unsigned long idFor(int index) const { return base + unsigned(index); }
};

constexpr CommandRange partnershipChildrenItem{1182, 1, 49};  // submenu item of partnership i
constexpr CommandRange newChild{1232, 1, 49};
constexpr CommandRange rememberedChild{1282, 1, 49};
constexpr CommandRange removePartnership{1078, 1, 50};
constexpr CommandRange removeChildren{1129, 1, 49};
constexpr CommandRange scriptEntry{1420, 1, 20};

} // namespace command
