<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>DocumentTypes</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Lettre</translation>
    </message>
    <message>
        <source>Quote</source>
        <translation>Devis</translation>
    </message>
    <message>
        <source>Contract</source>
        <translation>Contrat</translation>
    </message>
    <message>
        <source>Spreadsheet</source>
        <translation>Feuille de calcul</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autre</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation>Facture</translation>
    </message>
</context>
<context>
    <name>FillDialog</name>
    <message>
        <source>Record %1</source>
        <translation>Fiche %1</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>The document could not be written in %1: %2.</source>
        <translation>Le document n’a pas pu être écrit dans %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The document could not be saved as %1: %2.</source>
        <translation>Le document n’a pas pu être enregistré sous %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>A file %1 is already there; nothing was replaced.</source>
        <translation>Un fichier %1 existe déjà&#xa0;; rien n’a été remplacé.</translation>
    </message>
    <message>
        <source>The template could not be filled: %1.</source>
        <translation>Le modèle n’a pas pu être rempli&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The filled document could not be kept for the conversion: %1.</source>
        <translation>Le document rempli n’a pas pu être conservé pour la conversion&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The PDF could not be made: %1.</source>
        <translation>Le PDF n’a pas pu être créé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Placeholders</source>
        <translation>Champs à remplir</translation>
    </message>
    <message>
        <source>This template has no placeholders: it is saved as it is.</source>
        <translation>Ce modèle n’a aucun champ à remplir&#xa0;: il est enregistré tel quel.</translation>
    </message>
    <message>
        <source>Pick a Record</source>
        <translation>Choisir une fiche</translation>
    </message>
    <message>
        <source>Data file</source>
        <translation>Fichier de données</translation>
    </message>
    <message>
        <source>A CSV, XLSX, ODS or JSON file</source>
        <translation>Un fichier CSV, XLSX, ODS ou JSON</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>&amp;Parcourir…</translation>
    </message>
    <message>
        <source>Browse for a data file</source>
        <translation>Rechercher un fichier de données</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Charger</translation>
    </message>
    <message>
        <source>Load the data file&apos;s records</source>
        <translation>Charger les fiches du fichier de données</translation>
    </message>
    <message>
        <source>&amp;Data file:</source>
        <translation>&amp;Fichier de données&#xa0;:</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Fiche</translation>
    </message>
    <message>
        <source>Load a data file first</source>
        <translation>Chargez d’abord un fichier de données</translation>
    </message>
    <message>
        <source>&amp;Record:</source>
        <translation>Fic&amp;he&#xa0;:</translation>
    </message>
    <message>
        <source>Pick a Data File</source>
        <translation>Choisir un fichier de données</translation>
    </message>
    <message>
        <source>Data files (*.csv *.tsv *.txt *.xlsx *.ods *.json);;All files (*)</source>
        <translation>Fichiers de données (*.csv *.tsv *.txt *.xlsx *.ods *.json);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Bro&amp;wse…</source>
        <translation>P&amp;arcourir…</translation>
    </message>
    <message>
        <source>Browse for where to save</source>
        <translation>Choisir où enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;as:</source>
        <translation>Enregistrer &amp;sous&#xa0;:</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>&amp;Format:</source>
        <translation>Forma&amp;t&#xa0;:</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>Open the saved document</source>
        <translation>Ouvrir le document enregistré</translation>
    </message>
    <message>
        <source>Send &amp;to:</source>
        <translation>&amp;Destinataire&#xa0;:</translation>
    </message>
    <message>
        <source>Recipient&apos;s e-mail address</source>
        <translation>Adresse électronique du destinataire</translation>
    </message>
    <message>
        <source>name@example.org</source>
        <translation>nom@example.org</translation>
    </message>
    <message>
        <source>Send by &amp;Mail…</source>
        <translation>Envoyer par co&amp;urriel…</translation>
    </message>
    <message>
        <source>Send the saved document by mail</source>
        <translation>Envoyer le document enregistré par courriel</translation>
    </message>
    <message>
        <source>Empty in the record</source>
        <translation>Vide dans la fiche</translation>
    </message>
    <message>
        <source>From the record</source>
        <translation>Tiré de la fiche</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Vide</translation>
    </message>
    <message>
        <source>From your profile</source>
        <translation>Tiré de votre profil</translation>
    </message>
    <message>
        <source>Type the path of a data file, or choose one with Browse.</source>
        <translation>Saisissez le chemin d’un fichier de données, ou choisissez-en un avec Parcourir.</translation>
    </message>
    <message>
        <source>Reading %1…</source>
        <translation>Lecture de %1…</translation>
    </message>
    <message>
        <source>Reading the data file was cancelled.</source>
        <translation>La lecture du fichier de données a été annulée.</translation>
    </message>
    <message>
        <source>The data file could not be read: %1.</source>
        <translation>Le fichier de données n’a pas pu être lu&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The data file has no record that can be used: %1.</source>
        <translation>Le fichier de données n’a aucune fiche utilisable&#xa0;: %1.</translation>
    </message>
    <message>
        <source>The data file has no records.</source>
        <translation>Le fichier de données ne contient aucune fiche.</translation>
    </message>
    <message>
        <source>Choose a record</source>
        <translation>Choisissez une fiche</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) read; choose one to fill the form.</source>
        <translation>
            <numerusform>%n fiche lue&#xa0;; choisissez-la pour remplir le formulaire.</numerusform>
            <numerusform>%n fiches lues&#xa0;; choisissez-en une pour remplir le formulaire.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Only the first %n record(s) are offered.</source>
        <translation>
            <numerusform>Seule %n fiche, la première, est proposée.</numerusform>
            <numerusform>Seules les %n premières fiches sont proposées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) could not be used: %1.</source>
        <translation>
            <numerusform>%n fiche n’a pas pu être utilisée&#xa0;: %1.</numerusform>
            <numerusform>%n fiches n’ont pas pu être utilisées&#xa0;: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>The form is filled from record %1.</source>
        <translation>Le formulaire est rempli à partir de la fiche %1.</translation>
    </message>
    <message>
        <source>Type where to save the document.</source>
        <translation>Saisissez l’emplacement où enregistrer le document.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Le dossier %1 n’existe pas.</translation>
    </message>
    <message>
        <source>%1 is a folder; type a file name.</source>
        <translation>%1 est un dossier&#xa0;; saisissez un nom de fichier.</translation>
    </message>
    <message>
        <source>The document cannot be saved as PDF: %1.</source>
        <translation>Le document ne peut pas être enregistré en PDF&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Still empty: %1. They stay as they are in the document; save again to save anyway.</source>
        <translation>Encore vides&#xa0;: %1. Ils restent tels quels dans le document&#xa0;; enregistrez à nouveau pour enregistrer quand même.</translation>
    </message>
    <message>
        <source>Replace File</source>
        <translation>Remplacer le fichier</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 existe déjà. Le remplacer&#xa0;?</translation>
    </message>
    <message>
        <source>Nothing was saved; choose another name.</source>
        <translation>Rien n’a été enregistré&#xa0;; choisissez un autre nom.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Le dossier %1 n’a pas pu être créé.</translation>
    </message>
    <message>
        <source>Saving as PDF with LibreOffice…</source>
        <translation>Enregistrement en PDF avec LibreOffice…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Saving was cancelled; nothing was saved.</source>
        <translation>L’enregistrement a été annulé&#xa0;; rien n’a été enregistré.</translation>
    </message>
    <message>
        <source>Saved as %1.</source>
        <translation>Enregistré sous %1.</translation>
    </message>
    <message>
        <source>The usage log could not be written: %1.</source>
        <translation>Le journal d’utilisation n’a pas pu être écrit&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Open the Document</source>
        <translation>Ouvrir le document</translation>
    </message>
    <message>
        <source>Open %1 in its application now?</source>
        <translation>Ouvrir %1 dans son application maintenant&#xa0;?</translation>
    </message>
    <message>
        <source>No application could be started to open %1.</source>
        <translation>Aucune application n’a pu être lancée pour ouvrir %1.</translation>
    </message>
    <message>
        <source>%1 is opening in its application.</source>
        <translation>%1 s’ouvre dans son application.</translation>
    </message>
    <message>
        <source>Please find %1 attached.</source>
        <translation>Veuillez trouver %1 en pièce jointe.</translation>
    </message>
    <message>
        <source>Preparing the message…</source>
        <translation>Préparation du message…</translation>
    </message>
    <message>
        <source>The message could not be prepared: %1.</source>
        <translation>Le message n’a pas pu être préparé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>A message to %1 is open in your mail program, with the document attached.</source>
        <translation>Un message à %1 est ouvert dans votre logiciel de messagerie, avec le document en pièce jointe.</translation>
    </message>
    <message>
        <source>Fill %1</source>
        <translation>Remplir %1</translation>
    </message>
    <message>
        <source>Type what the placeholders say, or pick a record of a data file; what your profile gives is filled in already.</source>
        <translation>Saisissez ce que demandent les champs à remplir, ou choisissez une fiche d’un fichier de données&#xa0;; ce que donne votre profil est déjà rempli.</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Cancel the work in progress</source>
        <translation>Annuler le travail en cours</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save the filled document</source>
        <translation>Enregistrer le document rempli</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>GetTemplatesDialog</name>
    <message>
        <source>the pack holds no files</source>
        <translation>le pack ne contient aucun fichier</translation>
    </message>
    <message>
        <source>the unpacked files could not be moved to %1</source>
        <translation>les fichiers décompressés n’ont pas pu être déplacés dans %1</translation>
    </message>
    <message>
        <source>Downloaded templates</source>
        <translation>Modèles téléchargés</translation>
    </message>
    <message>
        <source>Get More Templates</source>
        <translation>Obtenir d’autres modèles</translation>
    </message>
    <message>
        <source>Address of the templates pack</source>
        <translation>Adresse du pack de modèles</translation>
    </message>
    <message>
        <source>https://example.com/templates.zip</source>
        <translation>https://example.com/modeles.zip</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Adresse&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;My templates</source>
        <translation>&amp;Mes modèles</translation>
    </message>
    <message>
        <source>Install into my templates</source>
        <translation>Installer dans mes modèles</translation>
    </message>
    <message>
        <source>&amp;Every user of this computer</source>
        <translation>&amp;Tous les utilisateurs de cet ordinateur</translation>
    </message>
    <message>
        <source>Install for every user of this computer</source>
        <translation>Installer pour tous les utilisateurs de cet ordinateur</translation>
    </message>
    <message>
        <source>Administrator rights</source>
        <translation>Droits d’administrateur</translation>
    </message>
    <message>
        <source>Install For</source>
        <translation>Installer pour</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>&amp;Get</source>
        <translation>&amp;Obtenir</translation>
    </message>
    <message>
        <source>Get the pack</source>
        <translation>Obtenir le pack</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Cancel the download</source>
        <translation>Annuler le téléchargement</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Click the padlock to install for yourself only.</source>
        <translation>Cliquez sur le cadenas pour installer pour vous seul.</translation>
    </message>
    <message>
        <source>Click the padlock to install for every user.</source>
        <translation>Cliquez sur le cadenas pour installer pour tous les utilisateurs.</translation>
    </message>
    <message>
        <source>Type the address of a templates pack.</source>
        <translation>Saisissez l’adresse d’un pack de modèles.</translation>
    </message>
    <message>
        <source>“%1” is not a valid address: %2</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse valide&#xa0;: %2</translation>
    </message>
    <message>
        <source>Only http:// and https:// addresses can be downloaded, and “%1” is neither.</source>
        <translation>Seules les adresses http:// et https:// peuvent être téléchargées, et «&#xa0;%1&#xa0;» n’est ni l’une ni l’autre.</translation>
    </message>
    <message>
        <source>“%1” names no server.</source>
        <translation>«&#xa0;%1&#xa0;» ne désigne aucun serveur.</translation>
    </message>
    <message>
        <source>Open the padlock to install for every user.</source>
        <translation>Ouvrez le cadenas pour installer pour tous les utilisateurs.</translation>
    </message>
    <message>
        <source>The download could not start: %1</source>
        <translation>Le téléchargement n’a pas pu démarrer&#xa0;: %1</translation>
    </message>
    <message>
        <source>Downloading %1…</source>
        <translation>Téléchargement de %1…</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>Le téléchargement a été annulé.</translation>
    </message>
    <message>
        <source>The download failed: %1</source>
        <translation>Le téléchargement a échoué&#xa0;: %1</translation>
    </message>
    <message>
        <source>The pack could not be installed: the folder %1 could not be made.</source>
        <translation>Le pack n’a pas pu être installé&#xa0;: le dossier %1 n’a pas pu être créé.</translation>
    </message>
    <message>
        <source>Unpacking…</source>
        <translation>Décompression…</translation>
    </message>
    <message>
        <source>The pack is installed in %1. Files: %2.</source>
        <translation>Le pack est installé dans %1. Fichiers&#xa0;: %2.</translation>
    </message>
    <message>
        <source>The pack could not be installed: %1</source>
        <translation>Le pack n’a pas pu être installé&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Templates</source>
        <translation>&amp;Modèles</translation>
    </message>
    <message>
        <source>&amp;Fill Template…</source>
        <translation>&amp;Remplir le modèle…</translation>
    </message>
    <message>
        <source>&amp;Get Templates…</source>
        <translation>&amp;Obtenir des modèles…</translation>
    </message>
    <message>
        <source>&amp;Refresh Catalogue</source>
        <translation>Actualiser le &amp;catalogue</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Find Templates</source>
        <translation>&amp;Rechercher des modèles</translation>
    </message>
    <message>
        <source>&amp;Profile…</source>
        <translation>&amp;Profil…</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>Ré&amp;glages…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Tip of the Day</source>
        <translation>&amp;Astuce du jour</translation>
    </message>
    <message>
        <source>&amp;About Quarvel Templates</source>
        <translation>À &amp;propos de Modèles Quarvel</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>&lt;b&gt;Quarvel Templates&lt;/b&gt; %1&lt;br&gt;Find, fill and send business-document templates.</source>
        <translation>&lt;b&gt;Modèles Quarvel&lt;/b&gt; %1&lt;br&gt;Trouver, remplir et envoyer des modèles de documents commerciaux.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principale</translation>
    </message>
    <message>
        <source>C&amp;ategories</source>
        <translation>&amp;Catégories</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Catégories</translation>
    </message>
    <message>
        <source>Document types</source>
        <translation>Types de documents</translation>
    </message>
    <message>
        <source>Legend of the document types&apos; colours</source>
        <translation>Légende des couleurs des types de documents</translation>
    </message>
    <message>
        <source>Search templates</source>
        <translation>Rechercher des modèles</translation>
    </message>
    <message>
        <source>Search templates (Ctrl+F)</source>
        <translation>Rechercher des modèles (Ctrl+F)</translation>
    </message>
    <message>
        <source>Document type</source>
        <translation>Type de document</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Tous les types</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Modèles</translation>
    </message>
    <message>
        <source>Get a pack of templates…</source>
        <translation>Obtenir un pack de modèles…</translation>
    </message>
    <message>
        <source>Add a folder of templates…</source>
        <translation>Ajouter un dossier de modèles…</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>A&amp;perçu</translation>
    </message>
    <message>
        <source>Preview of the template</source>
        <translation>Aperçu du modèle</translation>
    </message>
    <message>
        <source>Fill Template…</source>
        <translation>Remplir le modèle…</translation>
    </message>
    <message>
        <source>Fill the selected template</source>
        <translation>Remplir le modèle sélectionné</translation>
    </message>
    <message>
        <source>&amp;Details…</source>
        <translation>Déta&amp;ils…</translation>
    </message>
    <message>
        <source>Templates that could not be read</source>
        <translation>Modèles qui n’ont pas pu être lus</translation>
    </message>
    <message>
        <source>Progress of the catalogue&apos;s refresh</source>
        <translation>Progression de l’actualisation du catalogue</translation>
    </message>
    <message>
        <source>Stop the catalogue&apos;s refresh</source>
        <translation>Arrêter l’actualisation du catalogue</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… et %1 de plus</translation>
    </message>
    <message>
        <source>Unreadable Templates</source>
        <translation>Modèles illisibles</translation>
    </message>
    <message>
        <source>These files in the catalogue&apos;s folders could not be read:</source>
        <translation>Ces fichiers des dossiers du catalogue n’ont pas pu être lus&#xa0;:</translation>
    </message>
    <message>
        <source>The catalogue cannot be read: %1</source>
        <translation>Le catalogue ne peut pas être lu&#xa0;: %1</translation>
    </message>
    <message>
        <source>Looking for templates…</source>
        <translation>Recherche de modèles…</translation>
    </message>
    <message>
        <source>No template matches your search.</source>
        <translation>Aucun modèle ne correspond à votre recherche.</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;No templates yet.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Templates are sealed document files in the catalogue&apos;s folders:&lt;br&gt;%1&lt;/p&gt;&lt;p&gt;Get a pack of templates, or add a folder that holds some.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Aucun modèle pour l’instant.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Les modèles sont des fichiers de documents scellés, rangés dans les dossiers du catalogue&#xa0;:&lt;br&gt;%1&lt;/p&gt;&lt;p&gt;Obtenez un pack de modèles, ou ajoutez un dossier qui en contient.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(aucun)</translation>
    </message>
    <message>
        <source>All templates</source>
        <translation>Tous les modèles</translation>
    </message>
    <message>
        <source>Select a template to see its text.</source>
        <translation>Sélectionnez un modèle pour voir son texte.</translation>
    </message>
    <message>
        <source>The template cannot be opened without the catalogue&apos;s passphrase.</source>
        <translation>Le modèle ne peut pas être ouvert sans la phrase secrète du catalogue.</translation>
    </message>
    <message>
        <source>Opening the template…</source>
        <translation>Ouverture du modèle…</translation>
    </message>
    <message>
        <source>This template cannot be opened: %1</source>
        <translation>Ce modèle ne peut pas être ouvert&#xa0;: %1</translation>
    </message>
    <message>
        <source>Looking for templates… %1 found</source>
        <translation>Recherche de modèles… %1 trouvés</translation>
    </message>
    <message>
        <source>Reading templates: %1 of %2</source>
        <translation>Lecture des modèles&#xa0;: %1 sur %2</translation>
    </message>
    <message>
        <source>The refresh was stopped; the catalogue shows what it found.</source>
        <translation>L’actualisation a été arrêtée&#xa0;; le catalogue montre ce qu’il a trouvé.</translation>
    </message>
    <message>
        <source>The catalogue could not be refreshed: %1</source>
        <translation>Le catalogue n’a pas pu être actualisé&#xa0;: %1</translation>
    </message>
    <message>
        <source>Catalogue up to date: %1 new or changed, %2 removed.</source>
        <translation>Catalogue à jour&#xa0;: %1 nouveaux ou modifiés, %2 supprimés.</translation>
    </message>
    <message>
        <source>Files that could not be read: %1.</source>
        <translation>Fichiers qui n’ont pas pu être lus&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Without the catalogue&apos;s passphrase the catalogue shows the templates it knew, and finds no new ones.</source>
        <translation>Sans la phrase secrète du catalogue, le catalogue montre les modèles qu’il connaissait et n’en trouve pas de nouveaux.</translation>
    </message>
    <message>
        <source>Quarvel Templates</source>
        <translation>Modèles Quarvel</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>Vos réglages n’ont pas pu être enregistrés&#xa0;: %1</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>Arrê&amp;ter</translation>
    </message>
    <message>
        <source>%1 (%2): %3 placeholders, %4 from your profile</source>
        <translation>%1 (%2)&#xa0;: %3 champs à remplir, dont %4 tirés de votre profil</translation>
    </message>
    <message>
        <source>Change &amp;Passphrase…</source>
        <translation>Changer la &amp;phrase secrète…</translation>
    </message>
    <message>
        <source>The passphrase opens none of them: choose Templates, Change Passphrase to type another.</source>
        <translation>La phrase secrète n’en ouvre aucun&#xa0;: choisissez Modèles, Changer la phrase secrète pour en saisir une autre.</translation>
    </message>
</context>
<context>
    <name>PassphraseDialog</name>
    <message>
        <source>Catalogue Passphrase</source>
        <translation>Phrase secrète du catalogue</translation>
    </message>
    <message>
        <source>The templates are sealed with a passphrase. Type it once; it is kept until the application ends.</source>
        <translation>Les modèles sont scellés par une phrase secrète. Saisissez-la une fois&#xa0;; elle est conservée jusqu’à la fermeture de l’application.</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>Phrase secrète</translation>
    </message>
    <message>
        <source>&amp;Passphrase:</source>
        <translation>&amp;Phrase secrète&#xa0;:</translation>
    </message>
</context>
<context>
    <name>ProfileDialog</name>
    <message>
        <source>Please choose your country.</source>
        <translation>Veuillez choisir votre pays.</translation>
    </message>
    <message>
        <source>“%1” is not an e-mail address. Please enter one such as ann@example.com, or leave the field empty.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse électronique. Veuillez en saisir une comme anne@example.com, ou laisser le champ vide.</translation>
    </message>
    <message>
        <source>“%1” is not a telephone number. Please use digits, spaces and the signs + - ( ) . / only.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un numéro de téléphone. Veuillez utiliser uniquement des chiffres, des espaces et les signes + - ( ) . /.</translation>
    </message>
    <message>
        <source>The extension “%1” is not a number. Please use digits only.</source>
        <translation>Le poste «&#xa0;%1&#xa0;» n’est pas un nombre. Veuillez utiliser uniquement des chiffres.</translation>
    </message>
    <message>
        <source>“%1” is not a web address. Please enter one such as www.example.com, or leave the field empty.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse web. Veuillez en saisir une comme www.example.com, ou laisser le champ vide.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Your profile fills in your name, company and address in the templates you use.</source>
        <translation>Votre profil remplit votre nom, votre entreprise et votre adresse dans les modèles que vous utilisez.</translation>
    </message>
    <message>
        <source>&amp;First name:</source>
        <translation>&amp;Prénom&#xa0;:</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>Please enter your first name: templates sign with it.</source>
        <translation>Veuillez saisir votre prénom&#xa0;: les modèles signent avec.</translation>
    </message>
    <message>
        <source>&amp;Last name:</source>
        <translation>&amp;Nom&#xa0;:</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Please enter your last name: templates sign with it.</source>
        <translation>Veuillez saisir votre nom&#xa0;: les modèles signent avec.</translation>
    </message>
    <message>
        <source>&amp;Job title:</source>
        <translation>&amp;Fonction&#xa0;:</translation>
    </message>
    <message>
        <source>Job title</source>
        <translation>Fonction</translation>
    </message>
    <message>
        <source>Please enter your job title: templates put it under your name.</source>
        <translation>Veuillez saisir votre fonction&#xa0;: les modèles l’inscrivent sous votre nom.</translation>
    </message>
    <message>
        <source>&amp;Company:</source>
        <translation>&amp;Entreprise&#xa0;:</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Entreprise</translation>
    </message>
    <message>
        <source>Please enter your company&apos;s name: templates print it in the letterhead.</source>
        <translation>Veuillez saisir le nom de votre entreprise&#xa0;: les modèles l’impriment dans l’en-tête.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Vous</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Adresse&#xa0;:</translation>
    </message>
    <message>
        <source>Address, first line</source>
        <translation>Adresse, première ligne</translation>
    </message>
    <message>
        <source>Please enter your street address on one of the two address lines.</source>
        <translation>Veuillez saisir votre adresse sur l’une des deux lignes d’adresse.</translation>
    </message>
    <message>
        <source>Address line &amp;2:</source>
        <translation>Adresse, ligne &amp;2&#xa0;:</translation>
    </message>
    <message>
        <source>Address, second line</source>
        <translation>Adresse, deuxième ligne</translation>
    </message>
    <message>
        <source>Ci&amp;ty:</source>
        <translation>&amp;Ville&#xa0;:</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>Please enter your city.</source>
        <translation>Veuillez saisir votre ville.</translation>
    </message>
    <message>
        <source>&amp;State or province:</source>
        <translation>État ou p&amp;rovince&#xa0;:</translation>
    </message>
    <message>
        <source>State or province</source>
        <translation>État ou province</translation>
    </message>
    <message>
        <source>&amp;Other region:</source>
        <translation>Autre ré&amp;gion&#xa0;:</translation>
    </message>
    <message>
        <source>State, province or region that is not in the list</source>
        <translation>État, province ou région absent de la liste</translation>
    </message>
    <message>
        <source>When yours is not in the list</source>
        <translation>Si la vôtre n’est pas dans la liste</translation>
    </message>
    <message>
        <source>&amp;ZIP or postal code:</source>
        <translation>&amp;Code postal&#xa0;:</translation>
    </message>
    <message>
        <source>ZIP or postal code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Co&amp;untry:</source>
        <translation>Pa&amp;ys&#xa0;:</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Pays</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>Co&amp;urriel&#xa0;:</translation>
    </message>
    <message>
        <source>E-mail address</source>
        <translation>Adresse électronique</translation>
    </message>
    <message>
        <source>ann@example.com</source>
        <translation>anne@example.com</translation>
    </message>
    <message>
        <source>Telephone number</source>
        <translation>Numéro de téléphone</translation>
    </message>
    <message>
        <source>&amp;Phone:</source>
        <translation>&amp;Téléphone&#xa0;:</translation>
    </message>
    <message>
        <source>Telephone extension</source>
        <translation>Poste téléphonique</translation>
    </message>
    <message>
        <source>Exte&amp;nsion:</source>
        <translation>P&amp;oste&#xa0;:</translation>
    </message>
    <message>
        <source>Fa&amp;x:</source>
        <translation>Fa&amp;x&#xa0;:</translation>
    </message>
    <message>
        <source>Fax number</source>
        <translation>Numéro de fax</translation>
    </message>
    <message>
        <source>&amp;Web site:</source>
        <translation>Site &amp;web&#xa0;:</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translation>www.example.com</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>What is my profile for?</source>
        <translation>À quoi sert mon profil&#xa0;?</translation>
    </message>
    <message>
        <source>Save the profile</source>
        <translation>Enregistrer le profil</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>The profile could not be saved: %1</source>
        <translation>Le profil n’a pas pu être enregistré&#xa0;: %1</translation>
    </message>
    <message>
        <source>Templates say [YOUR NAME], [YOUR COMPANY] or [YOUR ADDRESS] where your details go; your profile fills them in. Your names, job title, company, an address line, city and country are needed.</source>
        <translation>Les modèles indiquent [YOUR NAME], [YOUR COMPANY] ou [YOUR ADDRESS] là où vont vos coordonnées&#xa0;; votre profil les remplit. Vos prénom et nom, votre fonction, votre entreprise, une ligne d’adresse, la ville et le pays sont nécessaires.</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>%1 cannot be written</source>
        <translation>%1 ne peut pas être écrit</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Do nothing more</source>
        <translation>Ne rien faire de plus</translation>
    </message>
    <message>
        <source>Open it in its application</source>
        <translation>L’ouvrir dans son application</translation>
    </message>
    <message>
        <source>Ask what to do</source>
        <translation>Demander quoi faire</translation>
    </message>
    <message>
        <source>Choose the folder</source>
        <translation>Choisir le dossier</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>Type the path of a folder, or choose one with Browse…</source>
        <translation>Saisissez le chemin d’un dossier, ou choisissez-en un avec Parcourir…</translation>
    </message>
    <message>
        <source>“%1” is not a full path: start it with / or ~/.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas un chemin complet&#xa0;: commencez-le par / ou ~/.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Le dossier %1 n’existe pas.</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder.</source>
        <translation>%1 est un fichier, pas un dossier.</translation>
    </message>
    <message>
        <source>The folder %1 is in the list already.</source>
        <translation>Le dossier %1 est déjà dans la liste.</translation>
    </message>
    <message>
        <source>Choose the folder to remove in the list first.</source>
        <translation>Choisissez d’abord dans la liste le dossier à retirer.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrage</translation>
    </message>
    <message>
        <source>Show a &amp;tip of the day at start</source>
        <translation>Afficher une as&amp;tuce du jour au démarrage</translation>
    </message>
    <message>
        <source>Show a tip of the day at start</source>
        <translation>Afficher une astuce du jour au démarrage</translation>
    </message>
    <message>
        <source>Filled templates</source>
        <translation>Modèles remplis</translation>
    </message>
    <message>
        <source>Fill in my profile when a template opens</source>
        <translation>Remplir avec mon profil à l’ouverture d’un modèle</translation>
    </message>
    <message>
        <source>After saving a document</source>
        <translation>Après l’enregistrement d’un document</translation>
    </message>
    <message>
        <source>After saving a &amp;document:</source>
        <translation>Après l’enregistrement d’un &amp;document&#xa0;:</translation>
    </message>
    <message>
        <source>After saving a spreadsheet</source>
        <translation>Après l’enregistrement d’une feuille de calcul</translation>
    </message>
    <message>
        <source>After saving a &amp;spreadsheet:</source>
        <translation>Après l’enregistrement d’une &amp;feuille de calcul&#xa0;:</translation>
    </message>
    <message>
        <source>Catalogue</source>
        <translation>Catalogue</translation>
    </message>
    <message>
        <source>Catalogue &amp;folders:</source>
        <translation>Dossiers du &amp;catalogue&#xa0;:</translation>
    </message>
    <message>
        <source>Catalogue folders</source>
        <translation>Dossiers du catalogue</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Retirer</translation>
    </message>
    <message>
        <source>Remove the chosen folder from the catalogue</source>
        <translation>Retirer du catalogue le dossier choisi</translation>
    </message>
    <message>
        <source>&amp;New folder:</source>
        <translation>&amp;Nouveau dossier&#xa0;:</translation>
    </message>
    <message>
        <source>New catalogue folder</source>
        <translation>Nouveau dossier du catalogue</translation>
    </message>
    <message>
        <source>A folder of templates</source>
        <translation>Un dossier de modèles</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>Add the folder to the catalogue</source>
        <translation>Ajouter le dossier au catalogue</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>&amp;Parcourir…</translation>
    </message>
    <message>
        <source>&amp;Machine-wide templates:</source>
        <translation>&amp;Modèles de l’ordinateur&#xa0;:</translation>
    </message>
    <message>
        <source>Machine-wide templates folder</source>
        <translation>Dossier des modèles de l’ordinateur</translation>
    </message>
    <message>
        <source>Bro&amp;wse…</source>
        <translation>Parco&amp;urir…</translation>
    </message>
    <message>
        <source>Template packs unpacked with administrator rights go there, for every user of this computer.</source>
        <translation>Les packs de modèles décompressés avec les droits d’administrateur y sont placés, pour tous les utilisateurs de cet ordinateur.</translation>
    </message>
    <message>
        <source>Save the settings</source>
        <translation>Enregistrer les réglages</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>The machine-wide templates folder needs a full path, such as /usr/local/share/quarvel/templates.</source>
        <translation>Le dossier des modèles de l’ordinateur doit être un chemin complet, comme /usr/local/share/quarvel/templates.</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>Les réglages n’ont pas pu être enregistrés&#xa0;: %1</translation>
    </message>
    <message>
        <source>F&amp;ill the form from my profile when a template opens</source>
        <translation>Rempl&amp;ir avec mon profil à l’ouverture d’un modèle</translation>
    </message>
    <message>
        <source>The folders could not be saved: %1</source>
        <translation>Les dossiers n’ont pas pu être enregistrés&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>TemplateDocument</name>
    <message>
        <source>The document in this envelope is not a template the application can fill (DOCX, XLSX, ODT, ODS, RTF, HTML or text).</source>
        <translation>Le document de cette enveloppe n’est pas un modèle que l’application peut remplir (DOCX, XLSX, ODT, ODS, RTF, HTML ou texte).</translation>
    </message>
</context>
<context>
    <name>TemplatePreview</name>
    <message>
        <source>From your profile</source>
        <translation>Tiré de votre profil</translation>
    </message>
    <message>
        <source>Still to be filled</source>
        <translation>Encore à remplir</translation>
    </message>
    <message>
        <source>%1, from your profile</source>
        <translation>%1, tiré de votre profil</translation>
    </message>
    <message>
        <source>The preview shows the beginning of this template.</source>
        <translation>L’aperçu montre le début de ce modèle.</translation>
    </message>
</context>
<context>
    <name>TipsDialog</name>
    <message>
        <source>Tip %1 of %2</source>
        <translation>Astuce %1 sur %2</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>Les réglages n’ont pas pu être enregistrés&#xa0;: %1</translation>
    </message>
    <message>
        <source>Tip of the Day</source>
        <translation>Astuce du jour</translation>
    </message>
    <message>
        <source>Did you know…</source>
        <translation>Le saviez-vous…</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>Astuce</translation>
    </message>
    <message>
        <source>&amp;Show tips at start</source>
        <translation>&amp;Afficher les astuces au démarrage</translation>
    </message>
    <message>
        <source>Show tips at start</source>
        <translation>Afficher les astuces au démarrage</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Précédente</translation>
    </message>
    <message>
        <source>Previous tip</source>
        <translation>Astuce précédente</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivante</translation>
    </message>
    <message>
        <source>Next tip</source>
        <translation>Astuce suivante</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Searching ignores accents and capitals: “resume” finds “Résumé”.</source>
        <translation>La recherche ignore les accents et les majuscules&#xa0;: «&#xa0;resume&#xa0;» trouve «&#xa0;Résumé&#xa0;».</translation>
    </message>
    <message>
        <source>Press Ctrl+F to go to the search field from anywhere in the window.</source>
        <translation>Appuyez sur Ctrl+F pour aller au champ de recherche depuis n’importe où dans la fenêtre.</translation>
    </message>
    <message>
        <source>When you fill a template, you can pick a client from a CSV or Excel spreadsheet: every field of the record fills in at once.</source>
        <translation>Quand vous remplissez un modèle, vous pouvez choisir un client dans un tableau CSV ou Excel&#xa0;: chaque champ de la fiche se remplit d’un coup.</translation>
    </message>
    <message>
        <source>Your profile fills in your name, company and address in every template. Keep it up to date in the Profile dialog.</source>
        <translation>Votre profil remplit votre nom, votre entreprise et votre adresse dans chaque modèle. Tenez-le à jour dans la boîte de dialogue Profil.</translation>
    </message>
    <message>
        <source>Placeholders that your profile fills are highlighted in one colour in the preview, those still empty in another.</source>
        <translation>Dans l’aperçu, les champs à remplir que votre profil remplit sont surlignés d’une couleur, ceux encore vides d’une autre.</translation>
    </message>
    <message>
        <source>Save a filled template as PDF to send it to someone who has no word processor, or send it by e-mail from the fill form.</source>
        <translation>Enregistrez un modèle rempli en PDF pour l’envoyer à quelqu’un qui n’a pas de traitement de texte, ou envoyez-le par courriel depuis le formulaire de remplissage.</translation>
    </message>
    <message>
        <source>To share templates with every user of this computer, click the padlock before you get a template pack: it unpacks into the machine-wide folder.</source>
        <translation>Pour partager des modèles avec tous les utilisateurs de cet ordinateur, cliquez sur le cadenas avant d’obtenir un pack de modèles&#xa0;: il est décompressé dans le dossier de l’ordinateur.</translation>
    </message>
    <message>
        <source>The catalogue can show several folders: add yours in Settings.</source>
        <translation>Le catalogue peut montrer plusieurs dossiers&#xa0;: ajoutez les vôtres dans les Réglages.</translation>
    </message>
    <message>
        <source>Click a column&apos;s heading in the list of templates to sort by it.</source>
        <translation>Cliquez sur l’en-tête d’une colonne de la liste des modèles pour trier selon cette colonne.</translation>
    </message>
    <message>
        <source>Everything works from the keyboard: Tab moves to the next field, and Alt with an underlined letter goes straight to it.</source>
        <translation>Tout se fait au clavier&#xa0;: Tab passe au champ suivant, et Alt avec une lettre soulignée y mène directement.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Show the templates in FOLDER (repeat for more folders) instead of the folders of the settings.</source>
        <translation>Afficher les modèles de FOLDER (à répéter pour d’autres dossiers) au lieu des dossiers des réglages.</translation>
    </message>
    <message>
        <source>Start with a search for WORDS.</source>
        <translation>Commencer par une recherche de WORDS.</translation>
    </message>
    <message>
        <source>Write a picture of the window to FILE once the catalogue is up to date, then quit.</source>
        <translation>Écrire une image de la fenêtre dans FILE une fois le catalogue à jour, puis quitter.</translation>
    </message>
    <message>
        <source>Finds, previews and fills business-document templates. The catalogue&apos;s passphrase comes from the QUARVEL_PASSPHRASE environment variable, or is asked for once.</source>
        <translation>Trouve, prévisualise et remplit des modèles de documents commerciaux. La phrase secrète du catalogue vient de la variable d’environnement QUARVEL_PASSPHRASE, ou est demandée une seule fois.</translation>
    </message>
    <message>
        <source>unexpected argument: %1</source>
        <translation>argument inattendu&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1&#xa0;: dossier introuvable</translation>
    </message>
    <message>
        <source>Quarvel Templates</source>
        <translation>Modèles Quarvel</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>impossible d’écrire %1</translation>
    </message>
</context>
</TS>
