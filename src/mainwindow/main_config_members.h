#pragma once
// The main window's members: each one's type, name and place in the creation order, in one table.
//
// MAIN_CONFIG_MEMBERS(X) calls X(Type, name) once a member, in creation order. MainConfig declares
// its members from it (public `Type* name`), memberNames() lists the names from it and the layout
// gives each member its object name from it, so a member's type and name are written here alone; its
// container's function in the layout makes it.
// The layout creates the members container by container (the timers and the shell belong to the
// window itself); within each container they come in this order, which is also their stacking order.
//
// 44 controls, the three timers StatusLEDTimer, tmPoller and KeepAuthAliveTimer, and the
// privileged shell myShell.

#define MAIN_CONFIG_MEMBERS(X)                                                                       \
    /* the share list */                                                                              \
    X(platform::ListBox, shareList)                         /*  1 */                                  \
    /* the server box: the lock, the status and the server's name and description */                  \
    X(QGroupBox, serverDetailsBox)                          /*  2 */                                  \
    X(MacLockButton, MacLockButton1)                        /*  3 */                                  \
    X(platform::ProgressWheel, statusWheel)                 /*  4 */                                  \
    X(QPushButton, saveAllButton)                           /*  5 */                                  \
    X(QPushButton, sambaMasterSwitch)                       /*  6 */                                  \
    X(platform::Canvas, StatusNSImage)                      /*  7 */                                  \
    X(platform::Label, Label4)                              /*  8 */                                  \
    X(platform::Label, Label1)                              /*  9 */                                  \
    X(platform::Label, Label2)                              /* 10 */                                  \
    X(QLineEdit, netbiosNameF)                              /* 11 */                                  \
    X(QLineEdit, descriptionF)                              /* 12 */                                  \
    /* the details box and its pages */                                                               \
    X(QGroupBox, sharedDriveDetailsBox)                     /* 13 */                                  \
    X(platform::PagePanel, SharedDriveDetailsPane)          /* 14 */                                  \
    X(platform::Label, Label5)                              /* 15 */                                  \
    X(QPushButton, shareDetailsButton)                      /* 16 */                                  \
    X(QPushButton, shareDetailsCancelButton)                /* 17 */                                  \
    X(QPushButton, shareDetailsButton1)                     /* 18 */                                  \
    X(ListBoxPopup, advShareConfigList)                     /* 19 */                                  \
    X(QPushButton, shareDetailsCancelButton1)               /* 20 */                                  \
    X(ListBoxPopup, advServerConfigList)                    /* 21 */                                  \
    X(QPushButton, shareDetailsButton11)                    /* 22 */                                  \
    /* the basic share fields, on the details box's second page */                                    \
    X(platform::Canvas, DetailsCanvas)                      /* 23 */                                  \
    X(QLineEdit, ShareDescriptionField)                     /* 24 */                                  \
    X(QCheckBox, shareReadOnlyCheckbox)                     /* 25 */                                  \
    X(QCheckBox, shareGuestCheckbox)                        /* 26 */                                  \
    X(platform::Label, Label7)                              /* 27 */                                  \
    X(QLineEdit, ShareNameField)                            /* 28 */                                  \
    X(platform::Label, Label6)                              /* 29 */                                  \
    X(QComboBox, selectPathMenu)                            /* 30 */                                  \
    X(platform::Label, Label8)                              /* 31 */                                  \
    /* the advanced box */                                                                            \
    X(QGroupBox, advancedSettingsBox)                       /* 32 */                                  \
    X(platform::PagePanel, AdvancedPanel)                   /* 33 */                                  \
    X(QPushButton, ReInstallButton)                         /* 34 */                                  \
    X(QPushButton, AdvancedSettingsButton)                  /* 35 */                                  \
    X(QPushButton, AdvancedSharedDetailsButton)             /* 36 */                                  \
    X(QPushButton, AddNewSharedDriveButton)                 /* 37 */                                  \
    X(QPushButton, ManageUsersButton)                       /* 38 */                                  \
    X(QPushButton, ManageSharedHomesButton)                 /* 39 */                                  \
    /* the status timer, the shell and the start-up poller */                                         \
    X(platform::Timer, StatusLEDTimer)                      /* 40 */                                  \
    X(service::AuthorizationShell, myShell)                 /* 41 */                                  \
    X(platform::Timer, tmPoller)                            /* 42 */                                  \
    /* the overlay over the share list and its busy sign */                                           \
    X(platform::Canvas, OverlayCanvas)                      /* 43 */                                  \
    X(platform::ProgressWheel, shareListWheel)              /* 44 */                                  \
    /* the splitter between the share list and the boxes below it */                                  \
    X(platform::WindowSplitter, WindowSplitter1)            /* 45 */                                  \
    /* the donation link, the authorization's keep-alive timer and the update notice */             \
    X(platform::Label, donateLabel)                         /* 46 */                                  \
    X(platform::Timer, KeepAuthAliveTimer)                  /* 47 */                                  \
    X(LinkingStaticText, updateLabel)                       /* 48 */
