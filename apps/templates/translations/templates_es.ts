<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>DocumentTypes</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Carta</translation>
    </message>
    <message>
        <source>Quote</source>
        <translation>Presupuesto</translation>
    </message>
    <message>
        <source>Contract</source>
        <translation>Contrato</translation>
    </message>
    <message>
        <source>Spreadsheet</source>
        <translation>Hoja de cálculo</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation>Factura</translation>
    </message>
</context>
<context>
    <name>FillDialog</name>
    <message>
        <source>Record %1</source>
        <translation>Registro %1</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>The document could not be written in %1: %2.</source>
        <translation>No se pudo escribir el documento en %1: %2.</translation>
    </message>
    <message>
        <source>The document could not be saved as %1: %2.</source>
        <translation>No se pudo guardar el documento como %1: %2.</translation>
    </message>
    <message>
        <source>A file %1 is already there; nothing was replaced.</source>
        <translation>Ya existe un archivo %1; no se ha reemplazado nada.</translation>
    </message>
    <message>
        <source>The template could not be filled: %1.</source>
        <translation>No se pudo rellenar la plantilla: %1.</translation>
    </message>
    <message>
        <source>The filled document could not be kept for the conversion: %1.</source>
        <translation>No se pudo conservar el documento rellenado para la conversión: %1.</translation>
    </message>
    <message>
        <source>The PDF could not be made: %1.</source>
        <translation>No se pudo crear el PDF: %1.</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Placeholders</source>
        <translation>Marcadores</translation>
    </message>
    <message>
        <source>This template has no placeholders: it is saved as it is.</source>
        <translation>Esta plantilla no tiene marcadores: se guarda tal cual.</translation>
    </message>
    <message>
        <source>Pick a Record</source>
        <translation>Elegir un registro</translation>
    </message>
    <message>
        <source>Data file</source>
        <translation>Archivo de datos</translation>
    </message>
    <message>
        <source>A CSV, XLSX, ODS or JSON file</source>
        <translation>Un archivo CSV, XLSX, ODS o JSON</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>E&amp;xaminar…</translation>
    </message>
    <message>
        <source>Browse for a data file</source>
        <translation>Buscar un archivo de datos</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Cargar</translation>
    </message>
    <message>
        <source>Load the data file&apos;s records</source>
        <translation>Cargar los registros del archivo de datos</translation>
    </message>
    <message>
        <source>&amp;Data file:</source>
        <translation>&amp;Archivo de datos:</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Load a data file first</source>
        <translation>Cargue primero un archivo de datos</translation>
    </message>
    <message>
        <source>&amp;Record:</source>
        <translation>&amp;Registro:</translation>
    </message>
    <message>
        <source>Pick a Data File</source>
        <translation>Elegir un archivo de datos</translation>
    </message>
    <message>
        <source>Data files (*.csv *.tsv *.txt *.xlsx *.ods *.json);;All files (*)</source>
        <translation>Archivos de datos (*.csv *.tsv *.txt *.xlsx *.ods *.json);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Bro&amp;wse…</source>
        <translation>Exa&amp;minar…</translation>
    </message>
    <message>
        <source>Browse for where to save</source>
        <translation>Elegir dónde guardar</translation>
    </message>
    <message>
        <source>Save &amp;as:</source>
        <translation>Guardar c&amp;omo:</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>&amp;Format:</source>
        <translation>&amp;Formato:</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>A&amp;brir</translation>
    </message>
    <message>
        <source>Open the saved document</source>
        <translation>Abrir el documento guardado</translation>
    </message>
    <message>
        <source>Send &amp;to:</source>
        <translation>&amp;Para:</translation>
    </message>
    <message>
        <source>Recipient&apos;s e-mail address</source>
        <translation>Dirección de correo electrónico del destinatario</translation>
    </message>
    <message>
        <source>name@example.org</source>
        <translation>nombre@example.org</translation>
    </message>
    <message>
        <source>Send by &amp;Mail…</source>
        <translation>&amp;Enviar por correo…</translation>
    </message>
    <message>
        <source>Send the saved document by mail</source>
        <translation>Enviar el documento guardado por correo electrónico</translation>
    </message>
    <message>
        <source>Empty in the record</source>
        <translation>Vacío en el registro</translation>
    </message>
    <message>
        <source>From the record</source>
        <translation>Del registro</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Vacío</translation>
    </message>
    <message>
        <source>From your profile</source>
        <translation>De su perfil</translation>
    </message>
    <message>
        <source>Type the path of a data file, or choose one with Browse.</source>
        <translation>Escriba la ruta de un archivo de datos o elija uno con Examinar.</translation>
    </message>
    <message>
        <source>Reading %1…</source>
        <translation>Leyendo %1…</translation>
    </message>
    <message>
        <source>Reading the data file was cancelled.</source>
        <translation>Se ha cancelado la lectura del archivo de datos.</translation>
    </message>
    <message>
        <source>The data file could not be read: %1.</source>
        <translation>No se pudo leer el archivo de datos: %1.</translation>
    </message>
    <message>
        <source>The data file has no record that can be used: %1.</source>
        <translation>El archivo de datos no tiene ningún registro utilizable: %1.</translation>
    </message>
    <message>
        <source>The data file has no records.</source>
        <translation>El archivo de datos no contiene registros.</translation>
    </message>
    <message>
        <source>Choose a record</source>
        <translation>Elija un registro</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) read; choose one to fill the form.</source>
        <translation>
            <numerusform>%n registro leído; elíjalo para rellenar el formulario.</numerusform>
            <numerusform>%n registros leídos; elija uno para rellenar el formulario.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Only the first %n record(s) are offered.</source>
        <translation>
            <numerusform>Solo se ofrece %n registro, el primero.</numerusform>
            <numerusform>Solo se ofrecen los %n primeros registros.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) could not be used: %1.</source>
        <translation>
            <numerusform>%n registro no se pudo usar: %1.</numerusform>
            <numerusform>%n registros no se pudieron usar: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>The form is filled from record %1.</source>
        <translation>El formulario se ha rellenado con el registro %1.</translation>
    </message>
    <message>
        <source>Type where to save the document.</source>
        <translation>Escriba dónde guardar el documento.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>La carpeta %1 no existe.</translation>
    </message>
    <message>
        <source>%1 is a folder; type a file name.</source>
        <translation>%1 es una carpeta; escriba un nombre de archivo.</translation>
    </message>
    <message>
        <source>The document cannot be saved as PDF: %1.</source>
        <translation>El documento no se puede guardar como PDF: %1.</translation>
    </message>
    <message>
        <source>Still empty: %1. They stay as they are in the document; save again to save anyway.</source>
        <translation>Aún vacíos: %1. Se quedan tal cual en el documento; vuelva a guardar para guardarlo de todos modos.</translation>
    </message>
    <message>
        <source>Replace File</source>
        <translation>Reemplazar archivo</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 ya existe. ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Nothing was saved; choose another name.</source>
        <translation>No se ha guardado nada; elija otro nombre.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>No se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>Saving as PDF with LibreOffice…</source>
        <translation>Guardando como PDF con LibreOffice…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Saving was cancelled; nothing was saved.</source>
        <translation>Se ha cancelado el guardado; no se ha guardado nada.</translation>
    </message>
    <message>
        <source>Saved as %1.</source>
        <translation>Guardado como %1.</translation>
    </message>
    <message>
        <source>The usage log could not be written: %1.</source>
        <translation>No se pudo escribir el historial de uso: %1.</translation>
    </message>
    <message>
        <source>Open the Document</source>
        <translation>Abrir el documento</translation>
    </message>
    <message>
        <source>Open %1 in its application now?</source>
        <translation>¿Abrir %1 en su aplicación ahora?</translation>
    </message>
    <message>
        <source>No application could be started to open %1.</source>
        <translation>No se pudo iniciar ninguna aplicación para abrir %1.</translation>
    </message>
    <message>
        <source>%1 is opening in its application.</source>
        <translation>%1 se está abriendo en su aplicación.</translation>
    </message>
    <message>
        <source>Please find %1 attached.</source>
        <translation>Le adjunto %1.</translation>
    </message>
    <message>
        <source>Preparing the message…</source>
        <translation>Preparando el mensaje…</translation>
    </message>
    <message>
        <source>The message could not be prepared: %1.</source>
        <translation>No se pudo preparar el mensaje: %1.</translation>
    </message>
    <message>
        <source>A message to %1 is open in your mail program, with the document attached.</source>
        <translation>Hay un mensaje para %1 abierto en su programa de correo, con el documento adjunto.</translation>
    </message>
    <message>
        <source>Fill %1</source>
        <translation>Rellenar %1</translation>
    </message>
    <message>
        <source>Type what the placeholders say, or pick a record of a data file; what your profile gives is filled in already.</source>
        <translation>Escriba lo que piden los marcadores o elija un registro de un archivo de datos; lo que aporta su perfil ya está rellenado.</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>Ca&amp;ncelar</translation>
    </message>
    <message>
        <source>Cancel the work in progress</source>
        <translation>Cancelar el trabajo en curso</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Save the filled document</source>
        <translation>Guardar el documento rellenado</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>GetTemplatesDialog</name>
    <message>
        <source>the pack holds no files</source>
        <translation>el paquete no contiene ningún archivo</translation>
    </message>
    <message>
        <source>the unpacked files could not be moved to %1</source>
        <translation>no se pudieron mover los archivos descomprimidos a %1</translation>
    </message>
    <message>
        <source>Downloaded templates</source>
        <translation>Plantillas descargadas</translation>
    </message>
    <message>
        <source>Get More Templates</source>
        <translation>Obtener más plantillas</translation>
    </message>
    <message>
        <source>Address of the templates pack</source>
        <translation>Dirección del paquete de plantillas</translation>
    </message>
    <message>
        <source>https://example.com/templates.zip</source>
        <translation>https://example.com/plantillas.zip</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Dirección:</translation>
    </message>
    <message>
        <source>&amp;My templates</source>
        <translation>&amp;Mis plantillas</translation>
    </message>
    <message>
        <source>Install into my templates</source>
        <translation>Instalar en mis plantillas</translation>
    </message>
    <message>
        <source>&amp;Every user of this computer</source>
        <translation>&amp;Todos los usuarios de este equipo</translation>
    </message>
    <message>
        <source>Install for every user of this computer</source>
        <translation>Instalar para todos los usuarios de este equipo</translation>
    </message>
    <message>
        <source>Administrator rights</source>
        <translation>Derechos de administrador</translation>
    </message>
    <message>
        <source>Install For</source>
        <translation>Instalar para</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>&amp;Get</source>
        <translation>&amp;Obtener</translation>
    </message>
    <message>
        <source>Get the pack</source>
        <translation>Obtener el paquete</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>Ca&amp;ncelar</translation>
    </message>
    <message>
        <source>Cancel the download</source>
        <translation>Cancelar la descarga</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Click the padlock to install for yourself only.</source>
        <translation>Haga clic en el candado para instalar solo para usted.</translation>
    </message>
    <message>
        <source>Click the padlock to install for every user.</source>
        <translation>Haga clic en el candado para instalar para todos los usuarios.</translation>
    </message>
    <message>
        <source>Type the address of a templates pack.</source>
        <translation>Escriba la dirección de un paquete de plantillas.</translation>
    </message>
    <message>
        <source>“%1” is not a valid address: %2</source>
        <translation>«%1» no es una dirección válida: %2</translation>
    </message>
    <message>
        <source>Only http:// and https:// addresses can be downloaded, and “%1” is neither.</source>
        <translation>Solo se pueden descargar direcciones http:// y https://, y «%1» no es ninguna de ellas.</translation>
    </message>
    <message>
        <source>“%1” names no server.</source>
        <translation>«%1» no indica ningún servidor.</translation>
    </message>
    <message>
        <source>Open the padlock to install for every user.</source>
        <translation>Abra el candado para instalar para todos los usuarios.</translation>
    </message>
    <message>
        <source>The download could not start: %1</source>
        <translation>No se pudo iniciar la descarga: %1</translation>
    </message>
    <message>
        <source>Downloading %1…</source>
        <translation>Descargando %1…</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>Se ha cancelado la descarga.</translation>
    </message>
    <message>
        <source>The download failed: %1</source>
        <translation>La descarga ha fallado: %1</translation>
    </message>
    <message>
        <source>The pack could not be installed: the folder %1 could not be made.</source>
        <translation>No se pudo instalar el paquete: no se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>Unpacking…</source>
        <translation>Descomprimiendo…</translation>
    </message>
    <message>
        <source>The pack is installed in %1. Files: %2.</source>
        <translation>El paquete está instalado en %1. Archivos: %2.</translation>
    </message>
    <message>
        <source>The pack could not be installed: %1</source>
        <translation>No se pudo instalar el paquete: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Templates</source>
        <translation>&amp;Plantillas</translation>
    </message>
    <message>
        <source>&amp;Fill Template…</source>
        <translation>&amp;Rellenar plantilla…</translation>
    </message>
    <message>
        <source>&amp;Get Templates…</source>
        <translation>&amp;Obtener plantillas…</translation>
    </message>
    <message>
        <source>&amp;Refresh Catalogue</source>
        <translation>Actualizar el &amp;catálogo</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;Find Templates</source>
        <translation>&amp;Buscar plantillas</translation>
    </message>
    <message>
        <source>&amp;Profile…</source>
        <translation>&amp;Perfil…</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>&amp;Ajustes…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>&amp;Tip of the Day</source>
        <translation>&amp;Consejo del día</translation>
    </message>
    <message>
        <source>&amp;About Quarvel Templates</source>
        <translation>&amp;Acerca de Plantillas Quarvel</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>&lt;b&gt;Quarvel Templates&lt;/b&gt; %1&lt;br&gt;Find, fill and send business-document templates.</source>
        <translation>&lt;b&gt;Plantillas Quarvel&lt;/b&gt; %1&lt;br&gt;Buscar, rellenar y enviar plantillas de documentos comerciales.</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>C&amp;ategories</source>
        <translation>&amp;Categorías</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorías</translation>
    </message>
    <message>
        <source>Document types</source>
        <translation>Tipos de documento</translation>
    </message>
    <message>
        <source>Legend of the document types&apos; colours</source>
        <translation>Leyenda de los colores de los tipos de documento</translation>
    </message>
    <message>
        <source>Search templates</source>
        <translation>Buscar plantillas</translation>
    </message>
    <message>
        <source>Search templates (Ctrl+F)</source>
        <translation>Buscar plantillas (Ctrl+F)</translation>
    </message>
    <message>
        <source>Document type</source>
        <translation>Tipo de documento</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Todos los tipos</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Plantillas</translation>
    </message>
    <message>
        <source>Get a pack of templates…</source>
        <translation>Obtener un paquete de plantillas…</translation>
    </message>
    <message>
        <source>Add a folder of templates…</source>
        <translation>Añadir una carpeta de plantillas…</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>&amp;Vista previa</translation>
    </message>
    <message>
        <source>Preview of the template</source>
        <translation>Vista previa de la plantilla</translation>
    </message>
    <message>
        <source>Fill Template…</source>
        <translation>Rellenar plantilla…</translation>
    </message>
    <message>
        <source>Fill the selected template</source>
        <translation>Rellenar la plantilla seleccionada</translation>
    </message>
    <message>
        <source>&amp;Details…</source>
        <translation>&amp;Detalles…</translation>
    </message>
    <message>
        <source>Templates that could not be read</source>
        <translation>Plantillas que no se pudieron leer</translation>
    </message>
    <message>
        <source>Progress of the catalogue&apos;s refresh</source>
        <translation>Progreso de la actualización del catálogo</translation>
    </message>
    <message>
        <source>Stop the catalogue&apos;s refresh</source>
        <translation>Detener la actualización del catálogo</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… y %1 más</translation>
    </message>
    <message>
        <source>Unreadable Templates</source>
        <translation>Plantillas ilegibles</translation>
    </message>
    <message>
        <source>These files in the catalogue&apos;s folders could not be read:</source>
        <translation>No se pudieron leer estos archivos de las carpetas del catálogo:</translation>
    </message>
    <message>
        <source>The catalogue cannot be read: %1</source>
        <translation>No se puede leer el catálogo: %1</translation>
    </message>
    <message>
        <source>Looking for templates…</source>
        <translation>Buscando plantillas…</translation>
    </message>
    <message>
        <source>No template matches your search.</source>
        <translation>Ninguna plantilla coincide con su búsqueda.</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;No templates yet.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Templates are sealed document files in the catalogue&apos;s folders:&lt;br&gt;%1&lt;/p&gt;&lt;p&gt;Get a pack of templates, or add a folder that holds some.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Todavía no hay plantillas.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Las plantillas son archivos de documento sellados que se guardan en las carpetas del catálogo:&lt;br&gt;%1&lt;/p&gt;&lt;p&gt;Obtenga un paquete de plantillas o añada una carpeta que las contenga.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(ninguna)</translation>
    </message>
    <message>
        <source>All templates</source>
        <translation>Todas las plantillas</translation>
    </message>
    <message>
        <source>Select a template to see its text.</source>
        <translation>Seleccione una plantilla para ver su texto.</translation>
    </message>
    <message>
        <source>The template cannot be opened without the catalogue&apos;s passphrase.</source>
        <translation>La plantilla no se puede abrir sin la frase de contraseña del catálogo.</translation>
    </message>
    <message>
        <source>Opening the template…</source>
        <translation>Abriendo la plantilla…</translation>
    </message>
    <message>
        <source>This template cannot be opened: %1</source>
        <translation>Esta plantilla no se puede abrir: %1</translation>
    </message>
    <message>
        <source>Looking for templates… %1 found</source>
        <translation>Buscando plantillas… %1 encontradas</translation>
    </message>
    <message>
        <source>Reading templates: %1 of %2</source>
        <translation>Leyendo plantillas: %1 de %2</translation>
    </message>
    <message>
        <source>The refresh was stopped; the catalogue shows what it found.</source>
        <translation>Se ha detenido la actualización; el catálogo muestra lo que ha encontrado.</translation>
    </message>
    <message>
        <source>The catalogue could not be refreshed: %1</source>
        <translation>No se pudo actualizar el catálogo: %1</translation>
    </message>
    <message>
        <source>Catalogue up to date: %1 new or changed, %2 removed.</source>
        <translation>Catálogo actualizado: %1 nuevas o modificadas, %2 eliminadas.</translation>
    </message>
    <message>
        <source>Files that could not be read: %1.</source>
        <translation>Archivos que no se pudieron leer: %1.</translation>
    </message>
    <message>
        <source>Without the catalogue&apos;s passphrase the catalogue shows the templates it knew, and finds no new ones.</source>
        <translation>Sin la frase de contraseña del catálogo, el catálogo muestra las plantillas que ya conocía y no encuentra otras nuevas.</translation>
    </message>
    <message>
        <source>Quarvel Templates</source>
        <translation>Plantillas Quarvel</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>No se pudieron guardar sus ajustes: %1</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>De&amp;tener</translation>
    </message>
    <message>
        <source>%1 (%2): %3 placeholders, %4 from your profile</source>
        <translation>%1 (%2): %3 marcadores, %4 tomados de su perfil</translation>
    </message>
    <message>
        <source>Change &amp;Passphrase…</source>
        <translation>Cambiar la &amp;frase de contraseña…</translation>
    </message>
    <message>
        <source>The passphrase opens none of them: choose Templates, Change Passphrase to type another.</source>
        <translation>La frase de contraseña no abre ninguno: elija Plantillas, Cambiar la frase de contraseña para escribir otra.</translation>
    </message>
</context>
<context>
    <name>PassphraseDialog</name>
    <message>
        <source>Catalogue Passphrase</source>
        <translation>Frase de contraseña del catálogo</translation>
    </message>
    <message>
        <source>The templates are sealed with a passphrase. Type it once; it is kept until the application ends.</source>
        <translation>Las plantillas están selladas con una frase de contraseña. Escríbala una vez; se conserva hasta que se cierre la aplicación.</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>Frase de contraseña</translation>
    </message>
    <message>
        <source>&amp;Passphrase:</source>
        <translation>&amp;Frase de contraseña:</translation>
    </message>
</context>
<context>
    <name>ProfileDialog</name>
    <message>
        <source>Please choose your country.</source>
        <translation>Elija su país.</translation>
    </message>
    <message>
        <source>“%1” is not an e-mail address. Please enter one such as ann@example.com, or leave the field empty.</source>
        <translation>«%1» no es una dirección de correo electrónico. Escriba una como ana@example.com o deje el campo vacío.</translation>
    </message>
    <message>
        <source>“%1” is not a telephone number. Please use digits, spaces and the signs + - ( ) . / only.</source>
        <translation>«%1» no es un número de teléfono. Use solo dígitos, espacios y los signos + - ( ) . /.</translation>
    </message>
    <message>
        <source>The extension “%1” is not a number. Please use digits only.</source>
        <translation>La extensión «%1» no es un número. Use solo dígitos.</translation>
    </message>
    <message>
        <source>“%1” is not a web address. Please enter one such as www.example.com, or leave the field empty.</source>
        <translation>«%1» no es una dirección web. Escriba una como www.example.com o deje el campo vacío.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Your profile fills in your name, company and address in the templates you use.</source>
        <translation>Su perfil rellena su nombre, su empresa y su dirección en las plantillas que utiliza.</translation>
    </message>
    <message>
        <source>&amp;First name:</source>
        <translation>&amp;Nombre:</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Please enter your first name: templates sign with it.</source>
        <translation>Escriba su nombre: las plantillas firman con él.</translation>
    </message>
    <message>
        <source>&amp;Last name:</source>
        <translation>&amp;Apellidos:</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>Apellidos</translation>
    </message>
    <message>
        <source>Please enter your last name: templates sign with it.</source>
        <translation>Escriba sus apellidos: las plantillas firman con ellos.</translation>
    </message>
    <message>
        <source>&amp;Job title:</source>
        <translation>&amp;Cargo:</translation>
    </message>
    <message>
        <source>Job title</source>
        <translation>Cargo</translation>
    </message>
    <message>
        <source>Please enter your job title: templates put it under your name.</source>
        <translation>Escriba su cargo: las plantillas lo ponen debajo de su nombre.</translation>
    </message>
    <message>
        <source>&amp;Company:</source>
        <translation>&amp;Empresa:</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Please enter your company&apos;s name: templates print it in the letterhead.</source>
        <translation>Escriba el nombre de su empresa: las plantillas lo imprimen en el membrete.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Sus datos</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Dirección:</translation>
    </message>
    <message>
        <source>Address, first line</source>
        <translation>Dirección, primera línea</translation>
    </message>
    <message>
        <source>Please enter your street address on one of the two address lines.</source>
        <translation>Escriba su dirección en una de las dos líneas de dirección.</translation>
    </message>
    <message>
        <source>Address line &amp;2:</source>
        <translation>Dirección, línea &amp;2:</translation>
    </message>
    <message>
        <source>Address, second line</source>
        <translation>Dirección, segunda línea</translation>
    </message>
    <message>
        <source>Ci&amp;ty:</source>
        <translation>C&amp;iudad:</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>Please enter your city.</source>
        <translation>Escriba su ciudad.</translation>
    </message>
    <message>
        <source>&amp;State or province:</source>
        <translation>Estado o p&amp;rovincia:</translation>
    </message>
    <message>
        <source>State or province</source>
        <translation>Estado o provincia</translation>
    </message>
    <message>
        <source>&amp;Other region:</source>
        <translation>&amp;Otra región:</translation>
    </message>
    <message>
        <source>State, province or region that is not in the list</source>
        <translation>Estado, provincia o región que no está en la lista</translation>
    </message>
    <message>
        <source>When yours is not in the list</source>
        <translation>Si la suya no está en la lista</translation>
    </message>
    <message>
        <source>&amp;ZIP or postal code:</source>
        <translation>Código posta&amp;l:</translation>
    </message>
    <message>
        <source>ZIP or postal code</source>
        <translation>Código postal</translation>
    </message>
    <message>
        <source>Co&amp;untry:</source>
        <translation>&amp;País:</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>País</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Dirección</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>Correo elec&amp;trónico:</translation>
    </message>
    <message>
        <source>E-mail address</source>
        <translation>Dirección de correo electrónico</translation>
    </message>
    <message>
        <source>ann@example.com</source>
        <translation>ana@example.com</translation>
    </message>
    <message>
        <source>Telephone number</source>
        <translation>Número de teléfono</translation>
    </message>
    <message>
        <source>&amp;Phone:</source>
        <translation>Telé&amp;fono:</translation>
    </message>
    <message>
        <source>Telephone extension</source>
        <translation>Extensión telefónica</translation>
    </message>
    <message>
        <source>Exte&amp;nsion:</source>
        <translation>Exten&amp;sión:</translation>
    </message>
    <message>
        <source>Fa&amp;x:</source>
        <translation>Fa&amp;x:</translation>
    </message>
    <message>
        <source>Fax number</source>
        <translation>Número de fax</translation>
    </message>
    <message>
        <source>&amp;Web site:</source>
        <translation>Sitio &amp;web:</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>Sitio web</translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translation>www.example.com</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contacto</translation>
    </message>
    <message>
        <source>What is my profile for?</source>
        <translation>¿Para qué sirve mi perfil?</translation>
    </message>
    <message>
        <source>Save the profile</source>
        <translation>Guardar el perfil</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The profile could not be saved: %1</source>
        <translation>No se pudo guardar el perfil: %1</translation>
    </message>
    <message>
        <source>Templates say [YOUR NAME], [YOUR COMPANY] or [YOUR ADDRESS] where your details go; your profile fills them in. Your names, job title, company, an address line, city and country are needed.</source>
        <translation>Las plantillas dicen [YOUR NAME], [YOUR COMPANY] o [YOUR ADDRESS] donde van sus datos; su perfil los rellena. Se necesitan su nombre y apellidos, su cargo, su empresa, una línea de dirección, la ciudad y el país.</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>%1 cannot be written</source>
        <translation>no se puede escribir %1</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Do nothing more</source>
        <translation>No hacer nada más</translation>
    </message>
    <message>
        <source>Open it in its application</source>
        <translation>Abrirlo en su aplicación</translation>
    </message>
    <message>
        <source>Ask what to do</source>
        <translation>Preguntar qué hacer</translation>
    </message>
    <message>
        <source>Choose the folder</source>
        <translation>Elegir la carpeta</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>Elegir una carpeta</translation>
    </message>
    <message>
        <source>Type the path of a folder, or choose one with Browse…</source>
        <translation>Escriba la ruta de una carpeta o elija una con Examinar…</translation>
    </message>
    <message>
        <source>“%1” is not a full path: start it with / or ~/.</source>
        <translation>«%1» no es una ruta completa: empiécela por / o ~/.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>La carpeta %1 no existe.</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder.</source>
        <translation>%1 es un archivo, no una carpeta.</translation>
    </message>
    <message>
        <source>The folder %1 is in the list already.</source>
        <translation>La carpeta %1 ya está en la lista.</translation>
    </message>
    <message>
        <source>Choose the folder to remove in the list first.</source>
        <translation>Elija primero en la lista la carpeta que desea quitar.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Show a &amp;tip of the day at start</source>
        <translation>Mostrar un &amp;consejo del día al iniciar</translation>
    </message>
    <message>
        <source>Show a tip of the day at start</source>
        <translation>Mostrar un consejo del día al iniciar</translation>
    </message>
    <message>
        <source>Filled templates</source>
        <translation>Plantillas rellenadas</translation>
    </message>
    <message>
        <source>Fill in my profile when a template opens</source>
        <translation>Rellenar con mi perfil al abrir una plantilla</translation>
    </message>
    <message>
        <source>After saving a document</source>
        <translation>Después de guardar un documento</translation>
    </message>
    <message>
        <source>After saving a &amp;document:</source>
        <translation>Después de guardar un &amp;documento:</translation>
    </message>
    <message>
        <source>After saving a spreadsheet</source>
        <translation>Después de guardar una hoja de cálculo</translation>
    </message>
    <message>
        <source>After saving a &amp;spreadsheet:</source>
        <translation>Después de guardar una &amp;hoja de cálculo:</translation>
    </message>
    <message>
        <source>Catalogue</source>
        <translation>Catálogo</translation>
    </message>
    <message>
        <source>Catalogue &amp;folders:</source>
        <translation>Carpetas del catá&amp;logo:</translation>
    </message>
    <message>
        <source>Catalogue folders</source>
        <translation>Carpetas del catálogo</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Quitar</translation>
    </message>
    <message>
        <source>Remove the chosen folder from the catalogue</source>
        <translation>Quitar del catálogo la carpeta elegida</translation>
    </message>
    <message>
        <source>&amp;New folder:</source>
        <translation>&amp;Nueva carpeta:</translation>
    </message>
    <message>
        <source>New catalogue folder</source>
        <translation>Nueva carpeta del catálogo</translation>
    </message>
    <message>
        <source>A folder of templates</source>
        <translation>Una carpeta de plantillas</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Añadir</translation>
    </message>
    <message>
        <source>Add the folder to the catalogue</source>
        <translation>Añadir la carpeta al catálogo</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>&amp;Examinar…</translation>
    </message>
    <message>
        <source>&amp;Machine-wide templates:</source>
        <translation>Plantillas de &amp;todo el equipo:</translation>
    </message>
    <message>
        <source>Machine-wide templates folder</source>
        <translation>Carpeta de plantillas de todo el equipo</translation>
    </message>
    <message>
        <source>Bro&amp;wse…</source>
        <translation>E&amp;xaminar…</translation>
    </message>
    <message>
        <source>Template packs unpacked with administrator rights go there, for every user of this computer.</source>
        <translation>Los paquetes de plantillas descomprimidos con derechos de administrador se colocan ahí, para todos los usuarios de este equipo.</translation>
    </message>
    <message>
        <source>Save the settings</source>
        <translation>Guardar los ajustes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>The machine-wide templates folder needs a full path, such as /usr/local/share/quarvel/templates.</source>
        <translation>La carpeta de plantillas de todo el equipo necesita una ruta completa, como /usr/local/share/quarvel/templates.</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>No se pudieron guardar los ajustes: %1</translation>
    </message>
    <message>
        <source>F&amp;ill the form from my profile when a template opens</source>
        <translation>&amp;Rellenar con mi perfil al abrir una plantilla</translation>
    </message>
    <message>
        <source>The folders could not be saved: %1</source>
        <translation>No se pudieron guardar las carpetas: %1</translation>
    </message>
</context>
<context>
    <name>TemplateDocument</name>
    <message>
        <source>The document in this envelope is not a template the application can fill (DOCX, XLSX, ODT, ODS, RTF, HTML or text).</source>
        <translation>El documento de este sobre no es una plantilla que la aplicación pueda rellenar (DOCX, XLSX, ODT, ODS, RTF, HTML o texto).</translation>
    </message>
</context>
<context>
    <name>TemplatePreview</name>
    <message>
        <source>From your profile</source>
        <translation>De su perfil</translation>
    </message>
    <message>
        <source>Still to be filled</source>
        <translation>Pendiente de rellenar</translation>
    </message>
    <message>
        <source>%1, from your profile</source>
        <translation>%1, de su perfil</translation>
    </message>
    <message>
        <source>The preview shows the beginning of this template.</source>
        <translation>La vista previa muestra el principio de esta plantilla.</translation>
    </message>
</context>
<context>
    <name>TipsDialog</name>
    <message>
        <source>Tip %1 of %2</source>
        <translation>Consejo %1 de %2</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>No se pudieron guardar los ajustes: %1</translation>
    </message>
    <message>
        <source>Tip of the Day</source>
        <translation>Consejo del día</translation>
    </message>
    <message>
        <source>Did you know…</source>
        <translation>¿Sabía que…</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>Consejo</translation>
    </message>
    <message>
        <source>&amp;Show tips at start</source>
        <translation>&amp;Mostrar consejos al iniciar</translation>
    </message>
    <message>
        <source>Show tips at start</source>
        <translation>Mostrar consejos al iniciar</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Anterior</translation>
    </message>
    <message>
        <source>Previous tip</source>
        <translation>Consejo anterior</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Siguiente</translation>
    </message>
    <message>
        <source>Next tip</source>
        <translation>Consejo siguiente</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Searching ignores accents and capitals: “resume” finds “Résumé”.</source>
        <translation>La búsqueda no distingue acentos ni mayúsculas: «resume» encuentra «Résumé».</translation>
    </message>
    <message>
        <source>Press Ctrl+F to go to the search field from anywhere in the window.</source>
        <translation>Pulse Ctrl+F para ir al campo de búsqueda desde cualquier parte de la ventana.</translation>
    </message>
    <message>
        <source>When you fill a template, you can pick a client from a CSV or Excel spreadsheet: every field of the record fills in at once.</source>
        <translation>Al rellenar una plantilla, puede elegir un cliente de una hoja de cálculo CSV o Excel: todos los campos del registro se rellenan a la vez.</translation>
    </message>
    <message>
        <source>Your profile fills in your name, company and address in every template. Keep it up to date in the Profile dialog.</source>
        <translation>Su perfil rellena su nombre, su empresa y su dirección en cada plantilla. Manténgalo al día en el cuadro de diálogo Perfil.</translation>
    </message>
    <message>
        <source>Placeholders that your profile fills are highlighted in one colour in the preview, those still empty in another.</source>
        <translation>En la vista previa, los marcadores que rellena su perfil se resaltan en un color y los que siguen vacíos, en otro.</translation>
    </message>
    <message>
        <source>Save a filled template as PDF to send it to someone who has no word processor, or send it by e-mail from the fill form.</source>
        <translation>Guarde una plantilla rellenada como PDF para enviarla a alguien que no tenga procesador de textos, o envíela por correo electrónico desde el formulario de relleno.</translation>
    </message>
    <message>
        <source>To share templates with every user of this computer, click the padlock before you get a template pack: it unpacks into the machine-wide folder.</source>
        <translation>Para compartir plantillas con todos los usuarios de este equipo, haga clic en el candado antes de obtener un paquete de plantillas: se descomprime en la carpeta de todo el equipo.</translation>
    </message>
    <message>
        <source>The catalogue can show several folders: add yours in Settings.</source>
        <translation>El catálogo puede mostrar varias carpetas: añada las suyas en Ajustes.</translation>
    </message>
    <message>
        <source>Click a column&apos;s heading in the list of templates to sort by it.</source>
        <translation>Haga clic en el encabezado de una columna de la lista de plantillas para ordenar por ella.</translation>
    </message>
    <message>
        <source>Everything works from the keyboard: Tab moves to the next field, and Alt with an underlined letter goes straight to it.</source>
        <translation>Todo funciona con el teclado: Tab pasa al campo siguiente y Alt con una letra subrayada lleva directamente a él.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Show the templates in FOLDER (repeat for more folders) instead of the folders of the settings.</source>
        <translation>Mostrar las plantillas de FOLDER (repítalo para más carpetas) en lugar de las carpetas de los ajustes.</translation>
    </message>
    <message>
        <source>Start with a search for WORDS.</source>
        <translation>Empezar con una búsqueda de WORDS.</translation>
    </message>
    <message>
        <source>Write a picture of the window to FILE once the catalogue is up to date, then quit.</source>
        <translation>Escribir una imagen de la ventana en FILE cuando el catálogo esté actualizado y después salir.</translation>
    </message>
    <message>
        <source>Finds, previews and fills business-document templates. The catalogue&apos;s passphrase comes from the QUARVEL_PASSPHRASE environment variable, or is asked for once.</source>
        <translation>Busca, muestra y rellena plantillas de documentos comerciales. La frase de contraseña del catálogo se toma de la variable de entorno QUARVEL_PASSPHRASE o se pide una sola vez.</translation>
    </message>
    <message>
        <source>unexpected argument: %1</source>
        <translation>argumento inesperado: %1</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1: no existe esa carpeta</translation>
    </message>
    <message>
        <source>Quarvel Templates</source>
        <translation>Plantillas Quarvel</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>no se puede escribir %1</translation>
    </message>
</context>
</TS>
