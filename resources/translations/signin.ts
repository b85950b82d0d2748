<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>KvLoginPage</name>
    <message>
        <source>OrbelClient</source>
        <translation>Orbel 直播课堂</translation>
    </message>
    <message>
        <source>orbel classroom</source>
        <translation>Orbel 直播课堂</translation>
    </message>
    <message>
        <source>acount login</source>
        <translation>账号登录</translation>
    </message>
    <message>
        <source>mobilephone login</source>
        <translation>手机快捷登录</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>请输入账号/手机号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Remember</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Auto login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Forgot</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登 录</translation>
    </message>
    <message>
        <source>Input telephone number</source>
        <translation>请输入手机号</translation>
    </message>
    <message>
        <source>Input verify code </source>
        <translation>图片验证码</translation>
    </message>
    <message>
        <source>Input mobile dynamic code</source>
        <translation>短信验证码</translation>
    </message>
    <message>
        <source> get code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Please complete username and password</source>
        <translation>请输入完整的账号和密码</translation>
    </message>
    <message>
        <source>Verfication code error</source>
        <translation>验证码错误</translation>
    </message>
    <message>
        <source>please input mobilePhone number</source>
        <translation>请输入手机号</translation>
    </message>
    <message>
        <source>please input image verify code</source>
        <translation>请输入图片验证码</translation>
    </message>
    <message>
        <source>please input mobile dynamic code</source>
        <translation>请输入短信验证码</translation>
    </message>
    <message>
        <source>image code error</source>
        <translation>图片验证码错误</translation>
    </message>
    <message>
        <source>the last request is still running, please try again later</source>
        <translation>上一个请求尚未完成，请稍后再试</translation>
    </message>
    <message>
        <source>Resend</source>
        <translation>重新发送</translation>
    </message>
    <message>
        <source>(%1s)</source>
        <translation>(%1s)</translation>
    </message>
    <message>
        <source>Get mobilephone code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>网络DNS被劫持，请修改DNS,点击查看帮助</source>
        <translation>网络DNS被劫持，请修改DNS,点击查看帮助</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>动态码已发送到您的手机</source>
        <translation>动态码已发送到您的手机</translation>
    </message>
    <message>
        <source>动态码失效，请重新获取</source>
        <translation>动态码失效，请重新获取</translation>
    </message>
</context>
<context>
    <name>KvLoginPageFnc</name>
    <message>
        <source>请使用教师账号登录!</source>
        <translation>请使用教师账号登录!</translation>
    </message>
</context>
<context>
    <name>FileDownloader</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 downloaded.</source>
        <translation>已下载 %1。</translation>
    </message>
    <message>
        <source>(%1/sec)</source>
        <translation>(%1/秒)</translation>
    </message>
    <message>
        <source> - unknown time remaining.</source>
        <translation> - 剩余时间未知。</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s), </source>
        <translation>
            <numerusform>%n 天，</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s), </source>
        <translation>
            <numerusform>%n 小时，</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n 分钟</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source> - %1%2%3%4 remaining.</source>
        <translation> - 剩余 %1%2%3%4。</translation>
    </message>
</context>
<context>
    <name>HttpDownloader</name>
    <message>
        <source>Cannot download %1: Could not create %2: %3</source>
        <translation>无法下载 %1：无法创建 %2：%3</translation>
    </message>
    <message>
        <source>Cannot download %1: Writing to file &apos;%2&apos; failed: %3</source>
        <translation>无法下载 %1：写入文件“%2”失败：%3</translation>
    </message>
    <message>
        <source>Cryptographic hashes do not match.</source>
        <translation>文件校验失败（SHA-1 不一致）。</translation>
    </message>
    <message>
        <source>Download canceled.</source>
        <translation>下载已取消。</translation>
    </message>
    <message>
        <source>Download finished.</source>
        <translation>下载完成。</translation>
    </message>
</context>
<context>
    <name>DownloadDialog</name>
    <message>
        <source>Cannot create a temporary folder for the update: %1</source>
        <translation>无法创建升级用的临时文件夹：%1</translation>
    </message>
    <message>
        <source>The file list of the update is empty or cannot be read.</source>
        <translation>升级文件列表为空或无法读取。</translation>
    </message>
    <message>
        <source>The file list of the update names a file outside the program folder: %1</source>
        <translation>升级文件列表中的文件位于程序文件夹之外：%1</translation>
    </message>
    <message>
        <source>The file list of the update gives no valid SHA-1 for %1.</source>
        <translation>升级文件列表没有给出 %1 的有效 SHA-1。</translation>
    </message>
    <message>
        <source>Velmora--在线升级</source>
        <translation>Velmora--在线升级</translation>
    </message>
    <message>
        <source>下载中</source>
        <translation>下载中</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>升级版本：V%1</source>
        <translation>升级版本：V%1</translation>
    </message>
</context>
<context>
    <name>UpgradePromptDialog</name>
    <message>
        <source>UpdatePrompt</source>
        <translation>升级提示</translation>
    </message>
    <message>
        <source>Current version</source>
        <translation>当前版本</translation>
    </message>
    <message>
        <source>Minimum Version Require</source>
        <translation>最低版本要求</translation>
    </message>
    <message>
        <source>Latest version</source>
        <translation>最新版本</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Version description</source>
        <translation>版本说明</translation>
    </message>
    <message>
        <source>Igonre</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>Download</source>
        <comment>link</comment>
        <translation>下载</translation>
    </message>
</context>
<context>
    <name>FinishDialog</name>
    <message>
        <source>Velmora--在线升级</source>
        <translation>Velmora--在线升级</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;body style=&quot;font-family:&apos;SimSun&apos;; font-size:14px;&quot;&gt;&lt;p style=&quot;font-size:16px;&quot;&gt;新增功能： &lt;/p&gt;&lt;p style=&quot;font-size:14px;&quot;&gt;1.自动升级&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body style=&quot;font-family:&apos;SimSun&apos;; font-size:14px;&quot;&gt;&lt;p style=&quot;font-size:16px;&quot;&gt;新增功能： &lt;/p&gt;&lt;p style=&quot;font-size:14px;&quot;&gt;1.自动升级&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>查看更多&gt;</source>
        <translation>查看更多&gt;</translation>
    </message>
</context>
<context>
    <name>UpgradeInfoDialog</name>
    <message>
        <source>&lt;p style=&quot;font-size:16px;&quot;&gt;新增功能：&lt;/p&gt;&lt;p style=&quot;font-size:14px;&quot;&gt;1.自动升级&lt;/p&gt;</source>
        <translation>&lt;p style=&quot;font-size:16px;&quot;&gt;新增功能：&lt;/p&gt;&lt;p style=&quot;font-size:14px;&quot;&gt;1.自动升级&lt;/p&gt;</translation>
    </message>
    <message>
        <source>立即升级(30s)</source>
        <translation>立即升级(30s)</translation>
    </message>
    <message>
        <source>升级版本：V%1</source>
        <translation>升级版本：V%1</translation>
    </message>
    <message>
        <source>立刻升级(%1s)</source>
        <translation>立刻升级(%1s)</translation>
    </message>
    <message>
        <source>升级版本：V-.-.-</source>
        <translation>升级版本：V-.-.-</translation>
    </message>
</context>
<context>
    <name>UpgradeManager</name>
    <message>
        <source>版本信息获取失败%1</source>
        <translation>版本信息获取失败%1</translation>
    </message>
    <message>
        <source>自动升级模块丢失，请从官方网站下载完整安装包安装。</source>
        <translation>自动升级模块丢失，请从官方网站下载完整安装包安装。</translation>
    </message>
    <message>
        <source>自动升级模块调起失败
 path:%1 
 param: %2 
 wd: %3
</source>
        <translation>自动升级模块调起失败
 path:%1 
 param: %2 
 wd: %3
</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>UpgradeSelectDialog</name>
    <message>
        <source>立即升级(30s)</source>
        <translation>立即升级(30s)</translation>
    </message>
    <message>
        <source>下次升级</source>
        <translation>下次升级</translation>
    </message>
    <message>
        <source>[%1] 新版本上线</source>
        <translation>[%1] 新版本上线</translation>
    </message>
    <message>
        <source>立刻升级(%1s)</source>
        <translation>立刻升级(%1s)</translation>
    </message>
    <message>
        <source>[-.-.-] 新版本上线</source>
        <translation>[-.-.-] 新版本上线</translation>
    </message>
</context>
<context>
    <name>Utility</name>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>PB</source>
        <translation>PB</translation>
    </message>
    <message>
        <source>EB</source>
        <translation>EB</translation>
    </message>
    <message>
        <source>ZB</source>
        <translation>ZB</translation>
    </message>
    <message>
        <source>YB</source>
        <translation>YB</translation>
    </message>
</context>
<context>
    <name>QHttp</name>
    <message>
        <source>Connection closed</source>
        <translation>连接已关闭</translation>
    </message>
</context>
</TS>
