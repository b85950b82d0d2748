<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Client is runnning!</source>
        <translation>客户端已在运行！</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KvTipMessageBox</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Caching cleanup is completed and restarted to take effect.</source>
        <translation>缓存清理完成，重启后生效。</translation>
    </message>
    <message>
        <source>restart now</source>
        <translation>立即重启</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KvDialog</name>
    <message>
        <source>Ensure</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>温馨提示</translation>
    </message>
</context>
<context>
    <name>KvConfirmDialog</name>
    <message>
        <source>back to login</source>
        <translation>返回登录</translation>
    </message>
</context>
<context>
    <name>KvConfig</name>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>find new version, Please download !</source>
        <translation>发现新版本，请下载！</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ToolTips</name>
    <message>
        <source>复制成功</source>
        <translation>复制成功</translation>
    </message>
</context>
</TS>
