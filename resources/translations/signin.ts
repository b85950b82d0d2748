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
        <source>Close</source>
        <translation>关闭</translation>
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
        <source>Verification code</source>
        <translation>请输入验证码</translation>
    </message>
    <message>
        <source>Click for another picture</source>
        <translation>看不清？点击换一张</translation>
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
</context>
</TS>
