<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>MessageBox</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Operation cancelled</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
</context>
<context>
    <name>Prefs</name>
    <message>
        <source>No picture: the till shows no button for this note</source>
        <translation>Kein Bild: die Kasse zeigt für diesen Schein keinen Knopf</translation>
    </message>
    <message>
        <source>The picture %1 cannot be read</source>
        <translation>Das Bild %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Do you wish to remove the Bank Note ?</source>
        <translation>Soll der Geldschein entfernt werden?</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>BankNote%1 changed to %2</source>
        <translation>Geldschein%1 geändert zu %2</translation>
    </message>
    <message>
        <source>Bank note %1: "%2" is not an amount.</source>
        <translation>Geldschein %1: "%2" ist kein Betrag.</translation>
    </message>
    <message>
        <source>Old:'%1' New:'%2'</source>
        <translation>Alt:'%1' Neu:'%2'</translation>
    </message>
    <message>
        <source>Changed printer black</source>
        <translation>Druckfarbe Schwarz geändert</translation>
    </message>
    <message>
        <source>Changed printer Red</source>
        <translation>Druckfarbe Rot geändert</translation>
    </message>
    <message>
        <source>Changed printer Blue</source>
        <translation>Druckfarbe Blau geändert</translation>
    </message>
    <message>
        <source>Changed printer DarkBlue</source>
        <translation>Druckfarbe Dunkelblau geändert</translation>
    </message>
    <message>
        <source>"%1" cannot be used as the sender's mail address.</source>
        <translation>"%1" kann nicht als Absenderadresse dienen.</translation>
    </message>
    <message>
        <source>A mail server's name has no blanks.</source>
        <translation>Der Name eines Mailservers enthält keine Leerzeichen.</translation>
    </message>
    <message>
        <source>Changed SMTP Server</source>
        <translation>SMTP-Server geändert</translation>
    </message>
    <message>
        <source>Changed SMTP Port</source>
        <translation>SMTP-Port geändert</translation>
    </message>
    <message>
        <source>Changed Email Address</source>
        <translation>E-Mail-Adresse geändert</translation>
    </message>
    <message>
        <source>Changed Backup Media App</source>
        <translation>Sicherungsprogramm geändert</translation>
    </message>
    <message>
        <source>Enabled SnapScan interface</source>
        <translation>SnapScan eingeschaltet</translation>
    </message>
    <message>
        <source>Disabled SnapScan interface</source>
        <translation>SnapScan ausgeschaltet</translation>
    </message>
    <message>
        <source>Changed SnapScan Server</source>
        <translation>SnapScan-Server geändert</translation>
    </message>
    <message>
        <source>Changed SnapScan Merchant Id</source>
        <translation>SnapScan-Händlerkennung geändert</translation>
    </message>
    <message>
        <source>Enabled Semper interface</source>
        <translation>Semper eingeschaltet</translation>
    </message>
    <message>
        <source>Disabled Semper interface</source>
        <translation>Semper ausgeschaltet</translation>
    </message>
    <message>
        <source>Changed Semper port</source>
        <translation>Semper-Port geändert</translation>
    </message>
    <message>
        <source>Changed Semper Server</source>
        <translation>Semper-Server geändert</translation>
    </message>
    <message>
        <source>Changed Semper Terminal Id</source>
        <translation>Semper-Terminalkennung geändert</translation>
    </message>
    <message>
        <source>Enabled New Semper Version</source>
        <translation>Neue Semper-Version eingeschaltet</translation>
    </message>
    <message>
        <source>Disabled New Semper Version</source>
        <translation>Neue Semper-Version ausgeschaltet</translation>
    </message>
    <message>
        <source>Display Pole Changed</source>
        <translation>Kundenanzeige geändert</translation>
    </message>
    <message>
        <source>Display Pole Speed Changed</source>
        <translation>Geschwindigkeit der Kundenanzeige geändert</translation>
    </message>
    <message>
        <source>Display Pole DTR-DSR Changed</source>
        <translation>DTR-DSR der Kundenanzeige geändert</translation>
    </message>
    <message>
        <source>Cash Drawer Changed</source>
        <translation>Kassenlade geändert</translation>
    </message>
    <message>
        <source>Cash Draw Speed Changed</source>
        <translation>Geschwindigkeit der Kassenlade geändert</translation>
    </message>
    <message>
        <source>Cas Drawer DTR-DSR Changed</source>
        <translation>DTR-DSR der Kassenlade geändert</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>SLIP40</source>
        <translation>Bondrucker 40</translation>
    </message>
    <message>
        <source>SLIP80</source>
        <translation>Bondrucker 80</translation>
    </message>
    <message>
        <source>A serial port of this machine, or the path of one such as /dev/ttyUSB0</source>
        <translation>Eine serielle Schnittstelle dieses Rechners oder ihr Pfad, etwa /dev/ttyUSB0</translation>
    </message>
    <message>
        <source>"%1" is no port: choose one of the list, or give the path of a serial port such as /dev/ttyUSB0.</source>
        <translation>"%1" ist keine Schnittstelle: wählen Sie eine aus der Liste oder geben Sie den Pfad einer seriellen Schnittstelle an, etwa /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>Display Pole</source>
        <translation>Kundenanzeige</translation>
    </message>
    <message>
        <source>Choose the pole's serial port first.</source>
        <translation>Wählen Sie zuerst die Schnittstelle der Kundenanzeige.</translation>
    </message>
    <message>
        <source>The port %1 could not be opened.</source>
        <translation>Die Schnittstelle %1 ließ sich nicht öffnen.</translation>
    </message>
    <message>
        <source>Brovanel</source>
        <translation>Brovanel</translation>
    </message>
    <message>
        <source>Pole test</source>
        <translation>Anzeigetest</translation>
    </message>
    <message>
        <source>Cash Drawer</source>
        <translation>Kassenlade</translation>
    </message>
    <message>
        <source>The drawer could not be kicked: the receipt printer must be a slip printer.</source>
        <translation>Die Kassenlade ließ sich nicht öffnen: der Quittungsdrucker muss ein Bondrucker sein.</translation>
    </message>
    <message>
        <source>Choose the drawer's port first.</source>
        <translation>Wählen Sie zuerst die Schnittstelle der Kassenlade.</translation>
    </message>
    <message>
        <source>Choose a logo</source>
        <translation>Bild wählen</translation>
    </message>
    <message>
        <source>Open file dialog</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Images (*.png *.xpm *.jpg *.bmp)</source>
        <translation>Bilder (*.png *.xpm *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>Exclusive</source>
        <translation>Exklusiv</translation>
    </message>
    <message>
        <source>Inclusive</source>
        <translation>Inklusiv</translation>
    </message>
    <message>
        <source>Brovanel - Preferences</source>
        <translation>Brovanel - Einstellungen</translation>
    </message>
    <message>
        <source>The site details are missing from the database, so the preferences cannot be saved. Run the database installer to set the database up again.</source>
        <translation>Die Betriebsdaten fehlen in der Datenbank, daher können die Einstellungen nicht gespeichert werden. Richten Sie die Datenbank mit dem Datenbank-Installationsprogramm neu ein.</translation>
    </message>
    <message>
        <source>%1: "%2" is not a number from %3.</source>
        <translation>%1: "%2" ist keine Zahl von %3.</translation>
    </message>
    <message>
        <source>The hand over footer is too long once written in capitals.</source>
        <translation>Die Fußzeile für die Übergabe ist in Großbuchstaben zu lang.</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>First tax levy</source>
        <translation>Satz der ersten Steuer</translation>
    </message>
    <message>
        <source>Second tax levy</source>
        <translation>Satz der zweiten Steuer</translation>
    </message>
    <message>
        <source>Base price markup</source>
        <translation>Aufschlag des Grundpreises</translation>
    </message>
    <message>
        <source>Tier 1 markup</source>
        <translation>Aufschlag der Preisstufe 1</translation>
    </message>
    <message>
        <source>Tier 2 markup</source>
        <translation>Aufschlag der Preisstufe 2</translation>
    </message>
    <message>
        <source>Rounding</source>
        <translation>Rundung</translation>
    </message>
    <message>
        <source>Interest on Arrears</source>
        <translation>Verzugszinsen</translation>
    </message>
    <message>
        <source>Max statement days</source>
        <translation>Max. Tage je Auszug</translation>
    </message>
    <message>
        <source>Changed Rounding</source>
        <translation>Rundung geändert</translation>
    </message>
    <message>
        <source>Changed Arrears Interest</source>
        <translation>Verzugszinsen geändert</translation>
    </message>
    <message>
        <source>Changed Max Statement days</source>
        <translation>Max. Tage je Auszug geändert</translation>
    </message>
    <message>
        <source>Changed Language</source>
        <translation>Sprache geändert</translation>
    </message>
    <message>
        <source>Update User</source>
        <translation>Benutzer aktualisieren</translation>
    </message>
    <message>
        <source>A user needs a login code.</source>
        <translation>Ein Benutzer braucht einen Anmeldecode.</translation>
    </message>
    <message>
        <source>Another user already has this login code.</source>
        <translation>Ein anderer Benutzer hat diesen Anmeldecode bereits.</translation>
    </message>
    <message>
        <source>Commision</source>
        <translation>Provision</translation>
    </message>
    <message>
        <source>You must have a user selected to perform an update</source>
        <translation>Wählen Sie zuerst einen Benutzer aus, um ihn zu aktualisieren</translation>
    </message>
    <message>
        <source>The Administrator keeps the right to modify the preferences.</source>
        <translation>Der Administrator behält das Recht, die Einstellungen zu ändern.</translation>
    </message>
    <message>
        <source>The user %1 is no longer in the system.</source>
        <translation>Den Benutzer %1 gibt es nicht mehr.</translation>
    </message>
    <message>
        <source>S/P %1 to %2</source>
        <translation>Kürzel %1 zu %2</translation>
    </message>
    <message>
        <source>login code</source>
        <translation>Anmeldecode</translation>
    </message>
    <message>
        <source>commision %1 to %2</source>
        <translation>Provision %1 zu %2</translation>
    </message>
    <message>
        <source>cash account %1 to %2</source>
        <translation>Kassenkonto %1 zu %2</translation>
    </message>
    <message>
        <source>granted %1</source>
        <translation>erteilt %1</translation>
    </message>
    <message>
        <source>withdrawn %1</source>
        <translation>entzogen %1</translation>
    </message>
    <message>
        <source>User %1 updated</source>
        <translation>Benutzer %1 aktualisiert</translation>
    </message>
    <message>
        <source>Changed GUI Style for %1</source>
        <translation>Oberflächenstil für %1 geändert</translation>
    </message>
    <message>
        <source>Operation cancelled</source>
        <translation>Vorgang abgebrochen</translation>
    </message>
    <message>
        <source>Enter the new users name</source>
        <translation>Name des neuen Benutzers</translation>
    </message>
    <message>
        <source>A name has at most %1 characters.</source>
        <translation>Ein Name hat höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>The name %1 is kept for the till while nobody is logged in.</source>
        <translation>Der Name %1 steht für die Kasse, solange niemand angemeldet ist.</translation>
    </message>
    <message>
        <source>There is already a user called %1.</source>
        <translation>Es gibt bereits einen Benutzer namens %1.</translation>
    </message>
    <message>
        <source>Enter the users SP initials</source>
        <translation>Kürzel des Benutzers</translation>
    </message>
    <message>
        <source>Initials have at most %1 characters.</source>
        <translation>Ein Kürzel hat höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>Enter the user Login code</source>
        <translation>Anmeldecode des Benutzers</translation>
    </message>
    <message>
        <source>A login code has at most %1 characters.</source>
        <translation>Ein Anmeldecode hat höchstens %1 Zeichen.</translation>
    </message>
    <message>
        <source>New user %1 added to system</source>
        <translation>Neuer Benutzer %1 angelegt</translation>
    </message>
    <message>
        <source>Unlock User</source>
        <translation>Benutzer entsperren</translation>
    </message>
    <message>
        <source>You must have a user selected to perform an unlock</source>
        <translation>Wählen Sie zuerst einen Benutzer aus, um ihn zu entsperren</translation>
    </message>
    <message>
        <source>Confirm that you will unlock user '%1', this will result in their sessions terminating</source>
        <translation>Benutzer '%1' wirklich entsperren? Seine Sitzungen werden beendet</translation>
    </message>
    <message>
        <source>Unlock user %1</source>
        <translation>Benutzer %1 entsperrt</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Benutzer löschen</translation>
    </message>
    <message>
        <source>You must have a user selected to perform a delete</source>
        <translation>Wählen Sie zuerst einen Benutzer aus, um ihn zu löschen</translation>
    </message>
    <message>
        <source>You may not delete the Administrator</source>
        <translation>Der Administrator kann nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Confirm that you will remove user '%1' from the system</source>
        <translation>Benutzer '%1' wirklich löschen?</translation>
    </message>
    <message>
        <source>User %1 deleted from system</source>
        <translation>Benutzer %1 gelöscht</translation>
    </message>
    <message>
        <source>This machine's default printer</source>
        <translation>Standarddrucker dieses Rechners</translation>
    </message>
    <message>
        <source>Logo changed</source>
        <translation>Logo geändert</translation>
    </message>
    <message>
        <source>Old %1 : New %2</source>
        <translation>Alt %1 : Neu %2</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>Kein Bild</translation>
    </message>
    <message>
        <source>Changed, not shown</source>
        <translation>Geändert, nicht gezeigt</translation>
    </message>
    <message>
        <source>Bold on</source>
        <translation>Fett ein</translation>
    </message>
    <message>
        <source>Changed slip printer Bold codes</source>
        <translation>Bondrucker-Codes für Fett geändert</translation>
    </message>
    <message>
        <source>Changed slip40 printer Bold codes</source>
        <translation>Bon40-Codes für Fett geändert</translation>
    </message>
    <message>
        <source>Bold off</source>
        <translation>Fett aus</translation>
    </message>
    <message>
        <source>Changed slip printer BoldOff codes</source>
        <translation>Bondrucker-Codes für Fett aus geändert</translation>
    </message>
    <message>
        <source>Changed slip40 printer BoldOff codes</source>
        <translation>Bon40-Codes für Fett aus geändert</translation>
    </message>
    <message>
        <source>Emphasis on</source>
        <translation>Betont ein</translation>
    </message>
    <message>
        <source>Changed slip printer Emp. codes</source>
        <translation>Bondrucker-Codes für Betont geändert</translation>
    </message>
    <message>
        <source>Changed slip40 printer Emp. codes</source>
        <translation>Bon40-Codes für Betont geändert</translation>
    </message>
    <message>
        <source>Emphasis off</source>
        <translation>Betont aus</translation>
    </message>
    <message>
        <source>Changed slip printer Emp. Off codes</source>
        <translation>Bondrucker-Codes für Betont aus geändert</translation>
    </message>
    <message>
        <source>Changed slip40 printer Emp. Off codes</source>
        <translation>Bon40-Codes für Betont aus geändert</translation>
    </message>
    <message>
        <source>Printer Init</source>
        <translation>Drucker vorbereiten</translation>
    </message>
    <message>
        <source>End of page</source>
        <translation>Seitenende</translation>
    </message>
    <message>
        <source>Double size on</source>
        <translation>Doppelt groß ein</translation>
    </message>
    <message>
        <source>Double size off</source>
        <translation>Doppelt groß aus</translation>
    </message>
    <message>
        <source>Cash Draw</source>
        <translation>Kassenlade</translation>
    </message>
    <message>
        <source>Paper Cut</source>
        <translation>Papierschnitt</translation>
    </message>
    <message>
        <source>Logo (NV)</source>
        <translation>Logo (NV)</translation>
    </message>
    <message>
        <source>Slip80 Codes</source>
        <translation>Bon80-Codes</translation>
    </message>
    <message>
        <source>Slip40 Codes</source>
        <translation>Bon40-Codes</translation>
    </message>
    <message>
        <source>%1: "%2" is not a list of at most 31 byte values from 0 to 255, separated by commas, such as 27,69.</source>
        <translation>%1: "%2" ist keine Liste von höchstens 31 Bytewerten von 0 bis 255, durch Kommas getrennt, etwa 27,69.</translation>
    </message>
</context>
<context>
    <name>PrefsGui</name>
    <message>
        <source>Brovanel Preferences</source>
        <translation>Brovanel Einstellungen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>&amp;SysInfo</source>
        <translation>&amp;Betrieb</translation>
    </message>
    <message>
        <source>&amp;Personnel</source>
        <translation>&amp;Personal</translation>
    </message>
    <message>
        <source>Printers &amp;&amp; &amp;Email</source>
        <translation>Drucker &amp;&amp; &amp;E-Mail</translation>
    </message>
    <message>
        <source>&amp;Misc</source>
        <translation>&amp;Sonstiges</translation>
    </message>
    <message>
        <source>Resturant</source>
        <translation>Restaurant</translation>
    </message>
    <message>
        <source>Enter you business name here</source>
        <translation>Name Ihres Betriebs</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Anschrift</translation>
    </message>
    <message>
        <source>Enter you co. registration number here</source>
        <translation>Handelsregisternummer</translation>
    </message>
    <message>
        <source>Enter your phone number here</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>Enter you VAT registration number here</source>
        <translation>Umsatzsteuer-Identifikationsnummer</translation>
    </message>
    <message>
        <source>Receipt Footer</source>
        <translation>Fußzeile der Quittung</translation>
    </message>
    <message>
        <source>Invoice Footers</source>
        <translation>Fußzeilen der Rechnung</translation>
    </message>
    <message>
        <source>Statement Footers</source>
        <translation>Fußzeilen des Kontoauszugs</translation>
    </message>
    <message>
        <source>Hand Over Footer</source>
        <translation>Fußzeile der Übergabe</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Tax</source>
        <translation>Steuer</translation>
    </message>
    <message>
        <source>&lt;p align="right"&gt;Mode&lt;/p&gt;</source>
        <translation>&lt;p align="right"&gt;Art&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="right"&gt;Levy&lt;/p&gt;</source>
        <translation>&lt;p align="right"&gt;Satz&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="right"&gt;Name&lt;/p&gt;</source>
        <translation>&lt;p align="right"&gt;Name&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Price Categories</source>
        <translation>Preisstufen</translation>
    </message>
    <message>
        <source>Base Price</source>
        <translation>Grundpreis</translation>
    </message>
    <message>
        <source>Tier 1</source>
        <translation>Stufe 1</translation>
    </message>
    <message>
        <source>Tier 2</source>
        <translation>Stufe 2</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Markup</source>
        <translation>Aufschlag</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>S/P</source>
        <translation>Kürzel</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Commision</source>
        <translation>Provision</translation>
    </message>
    <message>
        <source>The &lt;b&gt;Update&lt;b&gt; button must be activated after changing this value.</source>
        <translation>Nach einer Änderung dieses Werts &lt;b&gt;Speichern&lt;/b&gt; drücken.</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Gross</source>
        <translation>Brutto</translation>
    </message>
    <message>
        <source>Nett.</source>
        <translation>Netto</translation>
    </message>
    <message>
        <source>Cash Account</source>
        <translation>Kassenkonto</translation>
    </message>
    <message>
        <source>GUI Style</source>
        <translation>Oberflächenstil</translation>
    </message>
    <message>
        <source>Touch Interface</source>
        <translation>Touch-Oberfläche</translation>
    </message>
    <message>
        <source>Check this option to show the touch interface by default</source>
        <translation>Ankreuzen, um die Touch-Oberfläche zuerst zu zeigen</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Rechte</translation>
    </message>
    <message>
        <source>Mail Statements</source>
        <translation>Auszüge versenden</translation>
    </message>
    <message>
        <source>Email Runs</source>
        <translation>E-Mail-Läufe</translation>
    </message>
    <message>
        <source>Backup Database</source>
        <translation>Datensicherung</translation>
    </message>
    <message>
        <source>Cash Up</source>
        <translation>Kassenabschluss</translation>
    </message>
    <message>
        <source>Cash Date</source>
        <translation>Kassendatum</translation>
    </message>
    <message>
        <source>Month End</source>
        <translation>Monatsabschluss</translation>
    </message>
    <message>
        <source>Add/Modify Clients</source>
        <translation>Kunden anlegen/ändern</translation>
    </message>
    <message>
        <source>Merge Clients</source>
        <translation>Kunden zusammenführen</translation>
    </message>
    <message>
        <source>Purge Clients</source>
        <translation>Kunden bereinigen</translation>
    </message>
    <message>
        <source>Manage Inventory</source>
        <translation>Artikel verwalten</translation>
    </message>
    <message>
        <source>Manage Departments</source>
        <translation>Warengruppen verwalten</translation>
    </message>
    <message>
        <source>Manage Suppliers</source>
        <translation>Lieferanten verwalten</translation>
    </message>
    <message>
        <source>Access Documents</source>
        <translation>Belege einsehen</translation>
    </message>
    <message>
        <source>View Action Report</source>
        <translation>Aktionsbericht ansehen</translation>
    </message>
    <message>
        <source>View Reports</source>
        <translation>Berichte ansehen</translation>
    </message>
    <message>
        <source>Void Invoices</source>
        <translation>Rechnungen stornieren</translation>
    </message>
    <message>
        <source>View Audit Trails</source>
        <translation>Prüfprotokolle ansehen</translation>
    </message>
    <message>
        <source>View Journal Trails</source>
        <translation>Journale ansehen</translation>
    </message>
    <message>
        <source>View Statements</source>
        <translation>Auszüge ansehen</translation>
    </message>
    <message>
        <source>Discount Sales</source>
        <translation>Rabatt gewähren</translation>
    </message>
    <message>
        <source>Modify Preferences</source>
        <translation>Einstellungen ändern</translation>
    </message>
    <message>
        <source>Tax Control</source>
        <translation>Steuern steuern</translation>
    </message>
    <message>
        <source>Price Overide</source>
        <translation>Preis überschreiben</translation>
    </message>
    <message>
        <source>Allow Unvalidated Items</source>
        <translation>Ungeprüfte Artikel erlauben</translation>
    </message>
    <message>
        <source>Sticky Cash Acc</source>
        <translation>Festes Kassenkonto</translation>
    </message>
    <message>
        <source>Select only Table/Room</source>
        <translation>Nur Tisch/Zimmer wählen</translation>
    </message>
    <message>
        <source>Allow Refunds</source>
        <translation>Erstattungen erlauben</translation>
    </message>
    <message>
        <source>Order Stock</source>
        <translation>Ware bestellen</translation>
    </message>
    <message>
        <source>Receive Stock</source>
        <translation>Ware annehmen</translation>
    </message>
    <message>
        <source>Adjust Rec. Stock Prices</source>
        <translation>Preise bei Annahme anpassen</translation>
    </message>
    <message>
        <source>View Stock Prices</source>
        <translation>Einkaufspreise ansehen</translation>
    </message>
    <message>
        <source>Void Receipts</source>
        <translation>Quittungen stornieren</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation>Rechnung</translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation>Quittung</translation>
    </message>
    <message>
        <source>Mailing</source>
        <translation>Versand</translation>
    </message>
    <message>
        <source>This printer is used for &lt;em&gt;Statements&lt;/em&gt; and other documents that get mailed.</source>
        <translation>Dieser Drucker druckt &lt;em&gt;Auszüge&lt;/em&gt; und andere Schreiben, die verschickt werden.</translation>
    </message>
    <message>
        <source>Kitchen 1</source>
        <translation>Küche 1</translation>
    </message>
    <message>
        <source>Kitchen 2</source>
        <translation>Küche 2</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Setup ..</source>
        <translation>Einrichten ..</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Slip80</source>
        <translation>Bon80</translation>
    </message>
    <message>
        <source>Slip40</source>
        <translation>Bon40</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Enable this to &lt;b&gt;Preview&lt;/b&gt; your invoices before printing.&lt;p&gt;You need this enabled if you require email support.</source>
        <translation>Ankreuzen, um Rechnungen vor dem Druck in der &lt;b&gt;Vorschau&lt;/b&gt; zu sehen.&lt;p&gt;Für den E-Mail-Versand nötig.</translation>
    </message>
    <message>
        <source>Enable this to &lt;b&gt;Preview&lt;/b&gt; your receipts before printing.&lt;p&gt;You need this enabled if you require email support.</source>
        <translation>Ankreuzen, um Quittungen vor dem Druck in der &lt;b&gt;Vorschau&lt;/b&gt; zu sehen.&lt;p&gt;Für den E-Mail-Versand nötig.</translation>
    </message>
    <message>
        <source>Company Logo</source>
        <translation>Firmenlogo</translation>
    </message>
    <message>
        <source>Browse ..</source>
        <translation>Auswählen ..</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>SMTP Server</source>
        <translation>SMTP-Server</translation>
    </message>
    <message>
        <source>SMTP Port</source>
        <translation>SMTP-Port</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Page Colors</source>
        <translation>Seitenfarben</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;Text&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;Text&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;Red&lt;br&gt;Background&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;Roter&lt;br&gt;Hintergrund&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;Blue&lt;br&gt;Background&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;Blauer&lt;br&gt;Hintergrund&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p align="center"&gt;Dark Blue&lt;br&gt;Background&lt;/p&gt;</source>
        <translation>&lt;p align="center"&gt;Dunkelblauer&lt;br&gt;Hintergrund&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Slip40 Codes</source>
        <translation>Bon40-Codes</translation>
    </message>
    <message>
        <source>Slip80 Codes</source>
        <translation>Bon80-Codes</translation>
    </message>
    <message>
        <source>&lt;b&gt;&amp;lt;b&amp;gt;&lt;/b&gt;</source>
        <translation>&lt;b&gt;&amp;lt;b&amp;gt;&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;lt;/b&amp;gt;</source>
        <translation>&amp;lt;/b&amp;gt;</translation>
    </message>
    <message>
        <source>&lt;font size="+2"&gt;&amp;lt;d&amp;gt;&lt;/font&gt;</source>
        <translation>&lt;font size="+2"&gt;&amp;lt;d&amp;gt;&lt;/font&gt;</translation>
    </message>
    <message>
        <source>&lt;font size="+2"&gt;&amp;lt;/d&amp;gt;&lt;/font&gt;</source>
        <translation>&lt;font size="+2"&gt;&amp;lt;/d&amp;gt;&lt;/font&gt;</translation>
    </message>
    <message>
        <source>&lt;i&gt;&amp;lt;em&amp;gt;&lt;/i&gt;</source>
        <translation>&lt;i&gt;&amp;lt;em&amp;gt;&lt;/i&gt;</translation>
    </message>
    <message>
        <source>&amp;lt;/em&amp;gt;</source>
        <translation>&amp;lt;/em&amp;gt;</translation>
    </message>
    <message>
        <source>Printer Init</source>
        <translation>Drucker vorbereiten</translation>
    </message>
    <message>
        <source>End of page</source>
        <translation>Seitenende</translation>
    </message>
    <message>
        <source>Cash Draw</source>
        <translation>Kassenlade</translation>
    </message>
    <message>
        <source>Paper Cut</source>
        <translation>Papierschnitt</translation>
    </message>
    <message>
        <source>Logo (NV)</source>
        <translation>Logo (NV)</translation>
    </message>
    <message>
        <source>Bit Image</source>
        <translation>Bitbild</translation>
    </message>
    <message>
        <source>ESC * m nL nH d1...dk</source>
        <translation>ESC * m nL nH d1...dk</translation>
    </message>
    <message>
        <source>Qty Check</source>
        <translation>Menge abfragen</translation>
    </message>
    <message>
        <source>Take Out Change</source>
        <translation>Wechselgeld bei Mitnahme</translation>
    </message>
    <message>
        <source>Check this to add a change taken amount to Invoices for take away concerns.</source>
        <translation>Ankreuzen, um auf Rechnungen zum Mitnehmen den gegebenen Betrag anzugeben.</translation>
    </message>
    <message>
        <source>FullScreen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <source>Log Actions</source>
        <translation>Aktionen protokollieren</translation>
    </message>
    <message>
        <source>Print Receipt</source>
        <translation>Quittung drucken</translation>
    </message>
    <message>
        <source>Backup App.</source>
        <translation>Sicherungsprogramm</translation>
    </message>
    <message>
        <source>This is the application that will be used to copy your database backup to a backup medium. In the command a &lt;b&gt;%1&lt;/b&gt; will be replaced with the backup file name.&lt;p&gt;Brovanel provides some tools, for example &lt;b&gt;/opt/marnoki/bin/</source>
        <translation>Dieses Programm kopiert die Datensicherung auf ein Sicherungsmedium. Im Befehl steht &lt;b&gt;%1&lt;/b&gt; für den Namen der Sicherungsdatei.&lt;p&gt;Brovanel bringt einige Werkzeuge mit, zum Beispiel kopiert &lt;b&gt;/opt/marnoki/bin/</translation>
    </message>
    <message>
        <source> %1&lt;/b&gt; will, on Linux, copy the image to floppy or stiffy disk. </source>
        <translation> %1&lt;/b&gt; unter Linux die Sicherung auf eine Diskette. </translation>
    </message>
    <message>
        <source>Rounding</source>
        <translation>Rundung</translation>
    </message>
    <message>
        <source>Interest on Arrears</source>
        <translation>Verzugszinsen</translation>
    </message>
    <message>
        <source>Max statement days</source>
        <translation>Max. Tage je Auszug</translation>
    </message>
    <message>
        <source>Report Preview</source>
        <translation>Berichtsvorschau</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Teiler</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>Preview Window</source>
        <translation>Vorschaufenster</translation>
    </message>
    <message>
        <source>Button Colour Mode</source>
        <translation>Farbige Knöpfe</translation>
    </message>
    <message>
        <source>No Colours</source>
        <translation>Keine Farben</translation>
    </message>
    <message>
        <source>Text Colours</source>
        <translation>Farbige Schrift</translation>
    </message>
    <message>
        <source>Button Colours</source>
        <translation>Farbige Knöpfe</translation>
    </message>
    <message>
        <source>Epson DM-D Display Pole</source>
        <translation>Epson DM-D Kundenanzeige</translation>
    </message>
    <message>
        <source>Serial Port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>DTR-DSR</source>
        <translation>DTR-DSR</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Shows a line on the pole through the port, speed and handshake chosen here</source>
        <translation>Zeigt eine Zeile auf der Kundenanzeige über die hier gewählte Schnittstelle, Geschwindigkeit und Flusssteuerung</translation>
    </message>
    <message>
        <source>Cash Drawer</source>
        <translation>Kassenlade</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Anschluss</translation>
    </message>
    <message>
        <source>Opens the drawer through the port, speed and handshake chosen here</source>
        <translation>Öffnet die Kassenlade über die hier gewählte Schnittstelle, Geschwindigkeit und Flusssteuerung</translation>
    </message>
    <message>
        <source>SnapScan</source>
        <translation>SnapScan</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Merchant Id</source>
        <translation>Händlerkennung</translation>
    </message>
    <message>
        <source>Semper</source>
        <translation>Semper</translation>
    </message>
    <message>
        <source>Terminal Id</source>
        <translation>Terminalkennung</translation>
    </message>
    <message>
        <source>Ver 6.1+</source>
        <translation>Ver 6.1+</translation>
    </message>
    <message>
        <source>Bank Notes</source>
        <translation>Geldscheine</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
<context>
    <name>PrinterSetupDialog</name>
    <message>
        <source>Printer Setup - %1</source>
        <translation>Drucker einrichten - %1</translation>
    </message>
    <message>
        <source>This machine's default printer</source>
        <translation>Standarddrucker dieses Rechners</translation>
    </message>
    <message>
        <source>A printer of this machine, or the full path of a file or device (such as /dev/usb/lp0) that takes the slips as they are printed</source>
        <translation>Ein Drucker dieses Rechners oder der volle Pfad einer Datei oder eines Geräts (etwa /dev/usb/lp0), das die Bons so annimmt, wie sie gedruckt werden</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Page size</source>
        <translation>Papierformat</translation>
    </message>
    <message>
        <source>Grey scale</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>Kopien</translation>
    </message>
    <message>
        <source>The folder of %1 does not exist.</source>
        <translation>Den Ordner von %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>This machine has no printer called %1. Choose one of the list, or give the full path of a file or device.</source>
        <translation>Dieser Rechner hat keinen Drucker namens %1. Wählen Sie einen aus der Liste oder geben Sie den vollen Pfad einer Datei oder eines Geräts an.</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>