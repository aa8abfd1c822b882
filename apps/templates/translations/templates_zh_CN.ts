<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DocumentTypes</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>信函</translation>
    </message>
    <message>
        <source>Quote</source>
        <translation>报价单</translation>
    </message>
    <message>
        <source>Contract</source>
        <translation>合同</translation>
    </message>
    <message>
        <source>Spreadsheet</source>
        <translation>电子表格</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Invoice</source>
        <translation>发票</translation>
    </message>
</context>
<context>
    <name>FillDialog</name>
    <message>
        <source>Record %1</source>
        <translation>记录 %1</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>The document could not be written in %1: %2.</source>
        <translation>无法将文档写入 %1：%2。</translation>
    </message>
    <message>
        <source>The document could not be saved as %1: %2.</source>
        <translation>无法将文档保存为 %1：%2。</translation>
    </message>
    <message>
        <source>A file %1 is already there; nothing was replaced.</source>
        <translation>已存在文件 %1；未替换任何内容。</translation>
    </message>
    <message>
        <source>The template could not be filled: %1.</source>
        <translation>无法填写模板：%1。</translation>
    </message>
    <message>
        <source>The filled document could not be kept for the conversion: %1.</source>
        <translation>无法保留已填写的文档以进行转换：%1。</translation>
    </message>
    <message>
        <source>The PDF could not be made: %1.</source>
        <translation>无法生成 PDF：%1。</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>Placeholders</source>
        <translation>占位符</translation>
    </message>
    <message>
        <source>This template has no placeholders: it is saved as it is.</source>
        <translation>此模板没有占位符，将按原样保存。</translation>
    </message>
    <message>
        <source>Pick a Record</source>
        <translation>选择记录</translation>
    </message>
    <message>
        <source>Data file</source>
        <translation>数据文件</translation>
    </message>
    <message>
        <source>A CSV, XLSX, ODS or JSON file</source>
        <translation>CSV、XLSX、ODS 或 JSON 文件</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>浏览(&amp;B)…</translation>
    </message>
    <message>
        <source>Browse for a data file</source>
        <translation>浏览数据文件</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>加载(&amp;L)</translation>
    </message>
    <message>
        <source>Load the data file&apos;s records</source>
        <translation>加载数据文件中的记录</translation>
    </message>
    <message>
        <source>&amp;Data file:</source>
        <translation>数据文件(&amp;D)：</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>记录</translation>
    </message>
    <message>
        <source>Load a data file first</source>
        <translation>请先加载数据文件</translation>
    </message>
    <message>
        <source>&amp;Record:</source>
        <translation>记录(&amp;R)：</translation>
    </message>
    <message>
        <source>Pick a Data File</source>
        <translation>选择数据文件</translation>
    </message>
    <message>
        <source>Data files (*.csv *.tsv *.txt *.xlsx *.ods *.json);;All files (*)</source>
        <translation>数据文件 (*.csv *.tsv *.txt *.xlsx *.ods *.json);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Bro&amp;wse…</source>
        <translation>浏览(&amp;W)…</translation>
    </message>
    <message>
        <source>Browse for where to save</source>
        <translation>浏览保存位置</translation>
    </message>
    <message>
        <source>Save &amp;as:</source>
        <translation>另存为(&amp;A)：</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>&amp;Format:</source>
        <translation>格式(&amp;F)：</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>Open the saved document</source>
        <translation>打开已保存的文档</translation>
    </message>
    <message>
        <source>Send &amp;to:</source>
        <translation>收件人(&amp;T)：</translation>
    </message>
    <message>
        <source>Recipient&apos;s e-mail address</source>
        <translation>收件人的电子邮件地址</translation>
    </message>
    <message>
        <source>name@example.org</source>
        <translation>name@example.org</translation>
    </message>
    <message>
        <source>Send by &amp;Mail…</source>
        <translation>通过邮件发送(&amp;M)…</translation>
    </message>
    <message>
        <source>Send the saved document by mail</source>
        <translation>通过邮件发送已保存的文档</translation>
    </message>
    <message>
        <source>Empty in the record</source>
        <translation>记录中为空</translation>
    </message>
    <message>
        <source>From the record</source>
        <translation>来自记录</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>空</translation>
    </message>
    <message>
        <source>From your profile</source>
        <translation>来自您的个人资料</translation>
    </message>
    <message>
        <source>Type the path of a data file, or choose one with Browse.</source>
        <translation>请输入数据文件的路径，或点按“浏览”选择一个。</translation>
    </message>
    <message>
        <source>Reading %1…</source>
        <translation>正在读取 %1…</translation>
    </message>
    <message>
        <source>Reading the data file was cancelled.</source>
        <translation>已取消读取数据文件。</translation>
    </message>
    <message>
        <source>The data file could not be read: %1.</source>
        <translation>无法读取数据文件：%1。</translation>
    </message>
    <message>
        <source>The data file has no record that can be used: %1.</source>
        <translation>数据文件中没有可用的记录：%1。</translation>
    </message>
    <message>
        <source>The data file has no records.</source>
        <translation>数据文件中没有记录。</translation>
    </message>
    <message>
        <source>Choose a record</source>
        <translation>请选择记录</translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) read; choose one to fill the form.</source>
        <translation>
            <numerusform>已读取 %n 条记录；请选择一条来填写表单。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Only the first %n record(s) are offered.</source>
        <translation>
            <numerusform>仅提供前 %n 条记录。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) could not be used: %1.</source>
        <translation>
            <numerusform>%n 条记录无法使用：%1。</numerusform>
        </translation>
    </message>
    <message>
        <source>The form is filled from record %1.</source>
        <translation>已使用记录 %1 填写表单。</translation>
    </message>
    <message>
        <source>Type where to save the document.</source>
        <translation>请输入文档的保存位置。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>文件夹 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is a folder; type a file name.</source>
        <translation>%1 是文件夹；请输入文件名。</translation>
    </message>
    <message>
        <source>The document cannot be saved as PDF: %1.</source>
        <translation>无法将文档保存为 PDF：%1。</translation>
    </message>
    <message>
        <source>Still empty: %1. They stay as they are in the document; save again to save anyway.</source>
        <translation>仍为空：%1。它们将在文档中保持原样；再次保存即可照常保存。</translation>
    </message>
    <message>
        <source>Replace File</source>
        <translation>替换文件</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 已存在。要替换它吗？</translation>
    </message>
    <message>
        <source>Nothing was saved; choose another name.</source>
        <translation>未保存任何内容；请选择其他名称。</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>无法创建文件夹 %1。</translation>
    </message>
    <message>
        <source>Saving as PDF with LibreOffice…</source>
        <translation>正在使用 LibreOffice 保存为 PDF…</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>正在保存…</translation>
    </message>
    <message>
        <source>Saving was cancelled; nothing was saved.</source>
        <translation>已取消保存；未保存任何内容。</translation>
    </message>
    <message>
        <source>Saved as %1.</source>
        <translation>已保存为 %1。</translation>
    </message>
    <message>
        <source>The usage log could not be written: %1.</source>
        <translation>无法写入使用日志：%1。</translation>
    </message>
    <message>
        <source>Open the Document</source>
        <translation>打开文档</translation>
    </message>
    <message>
        <source>Open %1 in its application now?</source>
        <translation>现在用对应的应用程序打开 %1 吗？</translation>
    </message>
    <message>
        <source>No application could be started to open %1.</source>
        <translation>无法启动任何应用程序来打开 %1。</translation>
    </message>
    <message>
        <source>%1 is opening in its application.</source>
        <translation>正在用对应的应用程序打开 %1。</translation>
    </message>
    <message>
        <source>Please find %1 attached.</source>
        <translation>随附 %1，请查收。</translation>
    </message>
    <message>
        <source>Preparing the message…</source>
        <translation>正在准备邮件…</translation>
    </message>
    <message>
        <source>The message could not be prepared: %1.</source>
        <translation>无法准备邮件：%1。</translation>
    </message>
    <message>
        <source>A message to %1 is open in your mail program, with the document attached.</source>
        <translation>已在您的邮件程序中打开一封发给 %1 的邮件，并附上了文档。</translation>
    </message>
    <message>
        <source>Fill %1</source>
        <translation>填写 %1</translation>
    </message>
    <message>
        <source>Type what the placeholders say, or pick a record of a data file; what your profile gives is filled in already.</source>
        <translation>请输入占位符要求的内容，或从数据文件中选择一条记录；个人资料中已有的信息已自动填入。</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>取消(&amp;N)</translation>
    </message>
    <message>
        <source>Cancel the work in progress</source>
        <translation>取消正在进行的操作</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save the filled document</source>
        <translation>保存已填写的文档</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>GetTemplatesDialog</name>
    <message>
        <source>the pack holds no files</source>
        <translation>模板包中没有文件</translation>
    </message>
    <message>
        <source>the unpacked files could not be moved to %1</source>
        <translation>无法将解压的文件移动到 %1</translation>
    </message>
    <message>
        <source>Downloaded templates</source>
        <translation>已下载的模板</translation>
    </message>
    <message>
        <source>Get More Templates</source>
        <translation>获取更多模板</translation>
    </message>
    <message>
        <source>Address of the templates pack</source>
        <translation>模板包的地址</translation>
    </message>
    <message>
        <source>https://example.com/templates.zip</source>
        <translation>https://example.com/templates.zip</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>地址(&amp;A)：</translation>
    </message>
    <message>
        <source>&amp;My templates</source>
        <translation>我的模板(&amp;M)</translation>
    </message>
    <message>
        <source>Install into my templates</source>
        <translation>安装到我的模板</translation>
    </message>
    <message>
        <source>&amp;Every user of this computer</source>
        <translation>这台计算机的所有用户(&amp;E)</translation>
    </message>
    <message>
        <source>Install for every user of this computer</source>
        <translation>为这台计算机的所有用户安装</translation>
    </message>
    <message>
        <source>Administrator rights</source>
        <translation>管理员权限</translation>
    </message>
    <message>
        <source>Install For</source>
        <translation>安装对象</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>&amp;Get</source>
        <translation>获取(&amp;G)</translation>
    </message>
    <message>
        <source>Get the pack</source>
        <translation>获取模板包</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>取消(&amp;N)</translation>
    </message>
    <message>
        <source>Cancel the download</source>
        <translation>取消下载</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Click the padlock to install for yourself only.</source>
        <translation>点按挂锁以仅为自己安装。</translation>
    </message>
    <message>
        <source>Click the padlock to install for every user.</source>
        <translation>点按挂锁以为所有用户安装。</translation>
    </message>
    <message>
        <source>Type the address of a templates pack.</source>
        <translation>请输入模板包的地址。</translation>
    </message>
    <message>
        <source>“%1” is not a valid address: %2</source>
        <translation>“%1”不是有效的地址：%2</translation>
    </message>
    <message>
        <source>Only http:// and https:// addresses can be downloaded, and “%1” is neither.</source>
        <translation>只能下载 http:// 和 https:// 地址，而“%1”两者都不是。</translation>
    </message>
    <message>
        <source>“%1” names no server.</source>
        <translation>“%1”未指明服务器。</translation>
    </message>
    <message>
        <source>Open the padlock to install for every user.</source>
        <translation>请打开挂锁以为所有用户安装。</translation>
    </message>
    <message>
        <source>The download could not start: %1</source>
        <translation>无法开始下载：%1</translation>
    </message>
    <message>
        <source>Downloading %1…</source>
        <translation>正在下载 %1…</translation>
    </message>
    <message>
        <source>The download was cancelled.</source>
        <translation>已取消下载。</translation>
    </message>
    <message>
        <source>The download failed: %1</source>
        <translation>下载失败：%1</translation>
    </message>
    <message>
        <source>The pack could not be installed: the folder %1 could not be made.</source>
        <translation>无法安装模板包：无法创建文件夹 %1。</translation>
    </message>
    <message>
        <source>Unpacking…</source>
        <translation>正在解压…</translation>
    </message>
    <message>
        <source>The pack is installed in %1. Files: %2.</source>
        <translation>模板包已安装到 %1。文件数：%2。</translation>
    </message>
    <message>
        <source>The pack could not be installed: %1</source>
        <translation>无法安装模板包：%1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Templates</source>
        <translation>模板(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Fill Template…</source>
        <translation>填写模板(&amp;F)…</translation>
    </message>
    <message>
        <source>&amp;Get Templates…</source>
        <translation>获取模板(&amp;G)…</translation>
    </message>
    <message>
        <source>&amp;Refresh Catalogue</source>
        <translation>刷新目录(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Find Templates</source>
        <translation>查找模板(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Profile…</source>
        <translation>个人资料(&amp;P)…</translation>
    </message>
    <message>
        <source>&amp;Settings…</source>
        <translation>设置(&amp;S)…</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Tip of the Day</source>
        <translation>每日提示(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;About Quarvel Templates</source>
        <translation>关于 Quarvel 模板(&amp;A)</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>&lt;b&gt;Quarvel Templates&lt;/b&gt; %1&lt;br&gt;Find, fill and send business-document templates.</source>
        <translation>&lt;b&gt;Quarvel 模板&lt;/b&gt; %1&lt;br&gt;查找、填写和发送商务文档模板。</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>主工具栏</translation>
    </message>
    <message>
        <source>C&amp;ategories</source>
        <translation>类别(&amp;A)</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Document types</source>
        <translation>文档类型</translation>
    </message>
    <message>
        <source>Legend of the document types&apos; colours</source>
        <translation>文档类型颜色图例</translation>
    </message>
    <message>
        <source>Search templates</source>
        <translation>搜索模板</translation>
    </message>
    <message>
        <source>Search templates (Ctrl+F)</source>
        <translation>搜索模板 (Ctrl+F)</translation>
    </message>
    <message>
        <source>Document type</source>
        <translation>文档类型</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>所有类型</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>模板</translation>
    </message>
    <message>
        <source>Get a pack of templates…</source>
        <translation>获取模板包…</translation>
    </message>
    <message>
        <source>Add a folder of templates…</source>
        <translation>添加模板文件夹…</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>预览(&amp;V)</translation>
    </message>
    <message>
        <source>Preview of the template</source>
        <translation>模板预览</translation>
    </message>
    <message>
        <source>Fill Template…</source>
        <translation>填写模板…</translation>
    </message>
    <message>
        <source>Fill the selected template</source>
        <translation>填写所选模板</translation>
    </message>
    <message>
        <source>&amp;Details…</source>
        <translation>详细信息(&amp;D)…</translation>
    </message>
    <message>
        <source>Templates that could not be read</source>
        <translation>无法读取的模板</translation>
    </message>
    <message>
        <source>Progress of the catalogue&apos;s refresh</source>
        <translation>目录刷新进度</translation>
    </message>
    <message>
        <source>Stop the catalogue&apos;s refresh</source>
        <translation>停止刷新目录</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>……以及另外 %1 个</translation>
    </message>
    <message>
        <source>Unreadable Templates</source>
        <translation>无法读取的模板</translation>
    </message>
    <message>
        <source>These files in the catalogue&apos;s folders could not be read:</source>
        <translation>无法读取目录文件夹中的以下文件：</translation>
    </message>
    <message>
        <source>The catalogue cannot be read: %1</source>
        <translation>无法读取目录：%1</translation>
    </message>
    <message>
        <source>Looking for templates…</source>
        <translation>正在查找模板…</translation>
    </message>
    <message>
        <source>No template matches your search.</source>
        <translation>没有与搜索相符的模板。</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;No templates yet.&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Templates are sealed document files in the catalogue&apos;s folders:&lt;br&gt;%1&lt;/p&gt;&lt;p&gt;Get a pack of templates, or add a folder that holds some.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;还没有模板。&lt;/b&gt;&lt;/p&gt;&lt;p&gt;模板是存放在目录文件夹中的已封装文档文件：&lt;br&gt;%1&lt;/p&gt;&lt;p&gt;请获取模板包，或添加一个包含模板的文件夹。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>All templates</source>
        <translation>所有模板</translation>
    </message>
    <message>
        <source>Select a template to see its text.</source>
        <translation>选择一个模板以查看其文本。</translation>
    </message>
    <message>
        <source>The template cannot be opened without the catalogue&apos;s passphrase.</source>
        <translation>没有目录的口令，无法打开此模板。</translation>
    </message>
    <message>
        <source>Opening the template…</source>
        <translation>正在打开模板…</translation>
    </message>
    <message>
        <source>This template cannot be opened: %1</source>
        <translation>无法打开此模板：%1</translation>
    </message>
    <message>
        <source>Looking for templates… %1 found</source>
        <translation>正在查找模板… 已找到 %1 个</translation>
    </message>
    <message>
        <source>Reading templates: %1 of %2</source>
        <translation>正在读取模板：第 %1 个，共 %2 个</translation>
    </message>
    <message>
        <source>The refresh was stopped; the catalogue shows what it found.</source>
        <translation>刷新已停止；目录显示已找到的内容。</translation>
    </message>
    <message>
        <source>The catalogue could not be refreshed: %1</source>
        <translation>无法刷新目录：%1</translation>
    </message>
    <message>
        <source>Catalogue up to date: %1 new or changed, %2 removed.</source>
        <translation>目录已是最新：%1 个新增或更改，%2 个已移除。</translation>
    </message>
    <message>
        <source>Files that could not be read: %1.</source>
        <translation>无法读取的文件：%1。</translation>
    </message>
    <message>
        <source>Without the catalogue&apos;s passphrase the catalogue shows the templates it knew, and finds no new ones.</source>
        <translation>没有目录的口令，目录只显示已知的模板，不会发现新模板。</translation>
    </message>
    <message>
        <source>Quarvel Templates</source>
        <translation>Quarvel 模板</translation>
    </message>
    <message>
        <source>Your settings could not be saved: %1</source>
        <translation>无法保存您的设置：%1</translation>
    </message>
    <message>
        <source>Sto&amp;p</source>
        <translation>停止(&amp;P)</translation>
    </message>
    <message>
        <source>%1 (%2): %3 placeholders, %4 from your profile</source>
        <translation>%1（%2）：%3 个占位符，其中 %4 个来自您的个人资料</translation>
    </message>
    <message>
        <source>Change &amp;Passphrase…</source>
        <translation>更改口令(&amp;P)…</translation>
    </message>
    <message>
        <source>The passphrase opens none of them: choose Templates, Change Passphrase to type another.</source>
        <translation>该口令无法打开其中任何一个：请选择“模板”&gt;“更改口令”以输入其他口令。</translation>
    </message>
</context>
<context>
    <name>PassphraseDialog</name>
    <message>
        <source>Catalogue Passphrase</source>
        <translation>目录口令</translation>
    </message>
    <message>
        <source>The templates are sealed with a passphrase. Type it once; it is kept until the application ends.</source>
        <translation>模板已用口令封装。只需输入一次，在应用程序退出前会一直保留。</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>口令</translation>
    </message>
    <message>
        <source>&amp;Passphrase:</source>
        <translation>口令(&amp;P)：</translation>
    </message>
</context>
<context>
    <name>ProfileDialog</name>
    <message>
        <source>Please choose your country.</source>
        <translation>请选择您的国家或地区。</translation>
    </message>
    <message>
        <source>“%1” is not an e-mail address. Please enter one such as ann@example.com, or leave the field empty.</source>
        <translation>“%1”不是电子邮件地址。请输入类似 zhangsan@example.com 的地址，或将此字段留空。</translation>
    </message>
    <message>
        <source>“%1” is not a telephone number. Please use digits, spaces and the signs + - ( ) . / only.</source>
        <translation>“%1”不是电话号码。请只使用数字、空格和符号 + - ( ) . /。</translation>
    </message>
    <message>
        <source>The extension “%1” is not a number. Please use digits only.</source>
        <translation>分机号“%1”不是数字。请只使用数字。</translation>
    </message>
    <message>
        <source>“%1” is not a web address. Please enter one such as www.example.com, or leave the field empty.</source>
        <translation>“%1”不是网址。请输入类似 www.example.com 的网址，或将此字段留空。</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>个人资料</translation>
    </message>
    <message>
        <source>Your profile fills in your name, company and address in the templates you use.</source>
        <translation>您的个人资料会在您使用的模板中填入您的姓名、公司和地址。</translation>
    </message>
    <message>
        <source>&amp;First name:</source>
        <translation>名(&amp;F)：</translation>
    </message>
    <message>
        <source>First name</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Please enter your first name: templates sign with it.</source>
        <translation>请输入您的名：模板会用它署名。</translation>
    </message>
    <message>
        <source>&amp;Last name:</source>
        <translation>姓(&amp;L)：</translation>
    </message>
    <message>
        <source>Last name</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>Please enter your last name: templates sign with it.</source>
        <translation>请输入您的姓：模板会用它署名。</translation>
    </message>
    <message>
        <source>&amp;Job title:</source>
        <translation>职务(&amp;J)：</translation>
    </message>
    <message>
        <source>Job title</source>
        <translation>职务</translation>
    </message>
    <message>
        <source>Please enter your job title: templates put it under your name.</source>
        <translation>请输入您的职务：模板会将其放在您的姓名下方。</translation>
    </message>
    <message>
        <source>&amp;Company:</source>
        <translation>公司(&amp;C)：</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>公司</translation>
    </message>
    <message>
        <source>Please enter your company&apos;s name: templates print it in the letterhead.</source>
        <translation>请输入您的公司名称：模板会将其印在信头中。</translation>
    </message>
    <message>
        <source>You</source>
        <translation>个人信息</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>地址(&amp;A)：</translation>
    </message>
    <message>
        <source>Address, first line</source>
        <translation>地址第一行</translation>
    </message>
    <message>
        <source>Please enter your street address on one of the two address lines.</source>
        <translation>请在两行地址中的任意一行输入您的街道地址。</translation>
    </message>
    <message>
        <source>Address line &amp;2:</source>
        <translation>地址第二行(&amp;2)：</translation>
    </message>
    <message>
        <source>Address, second line</source>
        <translation>地址第二行</translation>
    </message>
    <message>
        <source>Ci&amp;ty:</source>
        <translation>城市(&amp;T)：</translation>
    </message>
    <message>
        <source>City</source>
        <translation>城市</translation>
    </message>
    <message>
        <source>Please enter your city.</source>
        <translation>请输入您所在的城市。</translation>
    </message>
    <message>
        <source>&amp;State or province:</source>
        <translation>省/州(&amp;S)：</translation>
    </message>
    <message>
        <source>State or province</source>
        <translation>省/州</translation>
    </message>
    <message>
        <source>&amp;Other region:</source>
        <translation>其他地区(&amp;O)：</translation>
    </message>
    <message>
        <source>State, province or region that is not in the list</source>
        <translation>不在列表中的省、州或地区</translation>
    </message>
    <message>
        <source>When yours is not in the list</source>
        <translation>如果您所在的地区不在列表中</translation>
    </message>
    <message>
        <source>&amp;ZIP or postal code:</source>
        <translation>邮政编码(&amp;Z)：</translation>
    </message>
    <message>
        <source>ZIP or postal code</source>
        <translation>邮政编码</translation>
    </message>
    <message>
        <source>Co&amp;untry:</source>
        <translation>国家或地区(&amp;U)：</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>国家或地区</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>&amp;E-mail:</source>
        <translation>电子邮件(&amp;E)：</translation>
    </message>
    <message>
        <source>E-mail address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>ann@example.com</source>
        <translation>zhangsan@example.com</translation>
    </message>
    <message>
        <source>Telephone number</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>&amp;Phone:</source>
        <translation>电话(&amp;P)：</translation>
    </message>
    <message>
        <source>Telephone extension</source>
        <translation>电话分机号</translation>
    </message>
    <message>
        <source>Exte&amp;nsion:</source>
        <translation>分机号(&amp;N)：</translation>
    </message>
    <message>
        <source>Fa&amp;x:</source>
        <translation>传真(&amp;X)：</translation>
    </message>
    <message>
        <source>Fax number</source>
        <translation>传真号码</translation>
    </message>
    <message>
        <source>&amp;Web site:</source>
        <translation>网站(&amp;W)：</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>网站</translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translation>www.example.com</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>联系方式</translation>
    </message>
    <message>
        <source>What is my profile for?</source>
        <translation>我的个人资料有什么用？</translation>
    </message>
    <message>
        <source>Save the profile</source>
        <translation>保存个人资料</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The profile could not be saved: %1</source>
        <translation>无法保存个人资料：%1</translation>
    </message>
    <message>
        <source>Templates say [YOUR NAME], [YOUR COMPANY] or [YOUR ADDRESS] where your details go; your profile fills them in. Your names, job title, company, an address line, city and country are needed.</source>
        <translation>模板中在需要填写您信息的位置标有 [YOUR NAME]、[YOUR COMPANY] 或 [YOUR ADDRESS]，您的个人资料会填入这些内容。必须填写您的姓名、职务、公司、一行地址、城市以及国家或地区。</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>%1 cannot be written</source>
        <translation>无法写入 %1</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Do nothing more</source>
        <translation>不执行其他操作</translation>
    </message>
    <message>
        <source>Open it in its application</source>
        <translation>用对应的应用程序打开</translation>
    </message>
    <message>
        <source>Ask what to do</source>
        <translation>询问如何处理</translation>
    </message>
    <message>
        <source>Choose the folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Choose a Folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Type the path of a folder, or choose one with Browse…</source>
        <translation>请输入文件夹路径，或点按“浏览…”选择一个</translation>
    </message>
    <message>
        <source>“%1” is not a full path: start it with / or ~/.</source>
        <translation>“%1”不是完整路径：请以 / 或 ~/ 开头。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>文件夹 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is a file, not a folder.</source>
        <translation>%1 是文件，不是文件夹。</translation>
    </message>
    <message>
        <source>The folder %1 is in the list already.</source>
        <translation>文件夹 %1 已在列表中。</translation>
    </message>
    <message>
        <source>Choose the folder to remove in the list first.</source>
        <translation>请先在列表中选择要移除的文件夹。</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Show a &amp;tip of the day at start</source>
        <translation>启动时显示每日提示(&amp;T)</translation>
    </message>
    <message>
        <source>Show a tip of the day at start</source>
        <translation>启动时显示每日提示</translation>
    </message>
    <message>
        <source>Filled templates</source>
        <translation>填写模板</translation>
    </message>
    <message>
        <source>Fill in my profile when a template opens</source>
        <translation>打开模板时填入我的个人资料</translation>
    </message>
    <message>
        <source>After saving a document</source>
        <translation>保存文档后</translation>
    </message>
    <message>
        <source>After saving a &amp;document:</source>
        <translation>保存文档后(&amp;D)：</translation>
    </message>
    <message>
        <source>After saving a spreadsheet</source>
        <translation>保存电子表格后</translation>
    </message>
    <message>
        <source>After saving a &amp;spreadsheet:</source>
        <translation>保存电子表格后(&amp;S)：</translation>
    </message>
    <message>
        <source>Catalogue</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>Catalogue &amp;folders:</source>
        <translation>目录文件夹(&amp;F)：</translation>
    </message>
    <message>
        <source>Catalogue folders</source>
        <translation>目录文件夹</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>移除(&amp;R)</translation>
    </message>
    <message>
        <source>Remove the chosen folder from the catalogue</source>
        <translation>从目录中移除所选文件夹</translation>
    </message>
    <message>
        <source>&amp;New folder:</source>
        <translation>新文件夹(&amp;N)：</translation>
    </message>
    <message>
        <source>New catalogue folder</source>
        <translation>新的目录文件夹</translation>
    </message>
    <message>
        <source>A folder of templates</source>
        <translation>模板文件夹</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>添加(&amp;A)</translation>
    </message>
    <message>
        <source>Add the folder to the catalogue</source>
        <translation>将文件夹添加到目录</translation>
    </message>
    <message>
        <source>&amp;Browse…</source>
        <translation>浏览(&amp;B)…</translation>
    </message>
    <message>
        <source>&amp;Machine-wide templates:</source>
        <translation>全机模板(&amp;M)：</translation>
    </message>
    <message>
        <source>Machine-wide templates folder</source>
        <translation>全机模板文件夹</translation>
    </message>
    <message>
        <source>Bro&amp;wse…</source>
        <translation>浏览(&amp;W)…</translation>
    </message>
    <message>
        <source>Template packs unpacked with administrator rights go there, for every user of this computer.</source>
        <translation>以管理员权限解压的模板包会放在这里，供这台计算机的所有用户使用。</translation>
    </message>
    <message>
        <source>Save the settings</source>
        <translation>保存设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The machine-wide templates folder needs a full path, such as /usr/local/share/quarvel/templates.</source>
        <translation>全机模板文件夹需要完整路径，例如 /usr/local/share/quarvel/templates。</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>无法保存设置：%1</translation>
    </message>
    <message>
        <source>F&amp;ill the form from my profile when a template opens</source>
        <translation>打开模板时填入我的个人资料(&amp;I)</translation>
    </message>
    <message>
        <source>The folders could not be saved: %1</source>
        <translation>无法保存文件夹：%1</translation>
    </message>
</context>
<context>
    <name>TemplateDocument</name>
    <message>
        <source>The document in this envelope is not a template the application can fill (DOCX, XLSX, ODT, ODS, RTF, HTML or text).</source>
        <translation>此封装中的文档不是本应用程序可以填写的模板（DOCX、XLSX、ODT、ODS、RTF、HTML 或文本）。</translation>
    </message>
</context>
<context>
    <name>TemplatePreview</name>
    <message>
        <source>From your profile</source>
        <translation>来自您的个人资料</translation>
    </message>
    <message>
        <source>Still to be filled</source>
        <translation>尚待填写</translation>
    </message>
    <message>
        <source>%1, from your profile</source>
        <translation>%1，来自您的个人资料</translation>
    </message>
    <message>
        <source>The preview shows the beginning of this template.</source>
        <translation>预览仅显示此模板的开头部分。</translation>
    </message>
</context>
<context>
    <name>TipsDialog</name>
    <message>
        <source>Tip %1 of %2</source>
        <translation>第 %1 条提示，共 %2 条</translation>
    </message>
    <message>
        <source>The settings could not be saved: %1</source>
        <translation>无法保存设置：%1</translation>
    </message>
    <message>
        <source>Tip of the Day</source>
        <translation>每日提示</translation>
    </message>
    <message>
        <source>Did you know…</source>
        <translation>您知道吗…</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>&amp;Show tips at start</source>
        <translation>启动时显示提示(&amp;S)</translation>
    </message>
    <message>
        <source>Show tips at start</source>
        <translation>启动时显示提示</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>上一条(&amp;P)</translation>
    </message>
    <message>
        <source>Previous tip</source>
        <translation>上一条提示</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>下一条(&amp;N)</translation>
    </message>
    <message>
        <source>Next tip</source>
        <translation>下一条提示</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Searching ignores accents and capitals: “resume” finds “Résumé”.</source>
        <translation>搜索不区分重音和大小写：“resume”可以找到“Résumé”。</translation>
    </message>
    <message>
        <source>Press Ctrl+F to go to the search field from anywhere in the window.</source>
        <translation>在窗口中的任何位置按 Ctrl+F 即可转到搜索框。</translation>
    </message>
    <message>
        <source>When you fill a template, you can pick a client from a CSV or Excel spreadsheet: every field of the record fills in at once.</source>
        <translation>填写模板时，您可以从 CSV 或 Excel 电子表格中选择一位客户：记录中的每个字段都会一次性填入。</translation>
    </message>
    <message>
        <source>Your profile fills in your name, company and address in every template. Keep it up to date in the Profile dialog.</source>
        <translation>您的个人资料会在每个模板中填入您的姓名、公司和地址。请在“个人资料”对话框中及时更新。</translation>
    </message>
    <message>
        <source>Placeholders that your profile fills are highlighted in one colour in the preview, those still empty in another.</source>
        <translation>在预览中，由个人资料填入的占位符以一种颜色突出显示，仍为空的占位符以另一种颜色显示。</translation>
    </message>
    <message>
        <source>Save a filled template as PDF to send it to someone who has no word processor, or send it by e-mail from the fill form.</source>
        <translation>将填写好的模板保存为 PDF，即可发送给没有文字处理软件的人；也可以直接在填写表单中通过电子邮件发送。</translation>
    </message>
    <message>
        <source>To share templates with every user of this computer, click the padlock before you get a template pack: it unpacks into the machine-wide folder.</source>
        <translation>要与这台计算机的所有用户共享模板，请在获取模板包之前点按挂锁：模板包会解压到全机文件夹中。</translation>
    </message>
    <message>
        <source>The catalogue can show several folders: add yours in Settings.</source>
        <translation>目录可以显示多个文件夹：请在“设置”中添加您自己的文件夹。</translation>
    </message>
    <message>
        <source>Click a column&apos;s heading in the list of templates to sort by it.</source>
        <translation>点按模板列表中的列标题即可按该列排序。</translation>
    </message>
    <message>
        <source>Everything works from the keyboard: Tab moves to the next field, and Alt with an underlined letter goes straight to it.</source>
        <translation>所有操作都可以用键盘完成：Tab 键移到下一个字段，Alt 加带下划线的字母可直接跳转到该处。</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Show the templates in FOLDER (repeat for more folders) instead of the folders of the settings.</source>
        <translation>显示 FOLDER 中的模板（可重复指定多个文件夹），而不是设置中的文件夹。</translation>
    </message>
    <message>
        <source>Start with a search for WORDS.</source>
        <translation>启动时搜索 WORDS。</translation>
    </message>
    <message>
        <source>Write a picture of the window to FILE once the catalogue is up to date, then quit.</source>
        <translation>目录更新完毕后，将窗口截图写入 FILE，然后退出。</translation>
    </message>
    <message>
        <source>Finds, previews and fills business-document templates. The catalogue&apos;s passphrase comes from the QUARVEL_PASSPHRASE environment variable, or is asked for once.</source>
        <translation>查找、预览和填写商务文档模板。目录的口令取自环境变量 QUARVEL_PASSPHRASE，否则只询问一次。</translation>
    </message>
    <message>
        <source>unexpected argument: %1</source>
        <translation>意外的参数：%1</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1：没有此文件夹</translation>
    </message>
    <message>
        <source>Quarvel Templates</source>
        <translation>Quarvel 模板</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>无法写入 %1</translation>
    </message>
</context>
</TS>
